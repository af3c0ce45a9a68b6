// SPDX-License-Identifier: MIT
#include "engine/workspace.h"

namespace gridmint {

// Zero-initialised static storage: the pages cost nothing until touched.
unsigned char mapText[kMapTextSize];
unsigned char indexedMap[kIndexedMapSize];
unsigned char recordBuffer[kRecordBufferSize];
unsigned char encodedRecord[kIndexedMapSize];

unsigned char mapName[64];
unsigned char pairText[32];
unsigned char latText[15];
unsigned char lonText[15];
unsigned char cellHeader[16];

float latValue, lonValue;
float minLat, maxLat, minLon, maxLon;
float gridTop, gridLeft, gridBottom, gridRight;
float cellTop, cellLeft;

int32_t scanLimit;
int32_t outputLength;
int32_t boundsMode;
int32_t littleEndianHost;

int32_t objectStart;
int32_t objectEnd;
int32_t objectLength;

int32_t mapTextLength;
int32_t indexedMapHighWater;
int32_t cellHeaderOffsets[kMaxCellHeaders];
int32_t cellHeaderCount;
int32_t widenedLineEnds;
int32_t recordCount;

OutputLengthHook outputLengthHook;
CutHook cutHook;

} // namespace gridmint
