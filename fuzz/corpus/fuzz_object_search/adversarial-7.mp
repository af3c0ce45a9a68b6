[IMG ID]
Name=Adversarial 7
[END-IMG ID]
[POI]
Type=0x1
Data0=(0.00000,0.00000)
[END]
[POI]
Type=0x1
Data0=(0.29000,0.11000)
[END]
[PO]
Label=SCHOOL MILL
Data0=(0.09920118,0.05549),(0.14,0.05)
Data1=(0.19920116,0.02232)
END][POI]Type=0x43
Label=HILL CAFE[END]xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
Dxxa9=(0.14,0.05),(0.15246,0.07963),(0.13569,0.09821095)
Data1=(-1.00000,2.00000)
[END]
[POLYLINE]
Label=RIVER MILL MILLData0=(0.09920,0.09821095),(0.19920114,0.06977),(0.09920117,0.06548)
[END]
[POI]
Label=LAKE RIVER CAFE=(
[END]
[POLYGON]
Type=0x3
Label=CAFE STATION OAK
Dxxa9=(0.09920117,0.09821096),(0.24880,0.09821096),(0.14,0.05),(0.08921)
[END]
[PO]
Type=0x29
Label=OLD(1,2)xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
Data0=(0.11932,0.04493),(0.09920,0.098210944),(0.06360,0.09821096),(0.00402,0.06851)
[END]
[POLYGON]
Type=0x27
Label=CAFE CHURCH
Dxxa9=(0.23475),(0.14351,0.00852),(0.19920114,0.04214),(0.04318)
[RGN10]
Type=0x27
Data0=(0.27977,0.098210944)
[END]
