[IMG ID]
Name=Adversarial 8
[END-IMG ID]
[POI]
Type=0x1
Data0=(-33.90000,151.10000)
[END]
[POI]
Type=0x1
Data0=(-33.68000,151.40000)
[END]
[POLYGON]
Type=0x3
Label=NORTH(1,2)
Data0=(-33.800855,151.39827)
Data1=(-33.70970,151.334650000000000000000000)
[POI]
Type=0x32
Label=MILL MAIN MAIN[POI]
Origin0=(-33.700859,151.39827)
Data0=(-33.78006,151.39826),(-33.800859,151.15333),(-33.800859,151.32827),(-33.68109,151.398240000000000000000000)[END][POI]
Type=0x35
Label=HILLxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
Data10=(-33.700855,151.31795),(-33.89623,151.37781),(-33.69156),(-33.76224)Data1=(-33.74746,151.10694)
[END]
[POI]
Type=0x15
Label=LAKE RIVER NORTH
Dxxa9=(-33.86647,151.19823),(-33.70498,151.32721),(-33.,151.)
[END]
[PO]
Type=0x8
Label=HILL LAKE
[END][PO]
Label=OLD
Data10=(-34.90000,153.10000),(-33.88150,151.19823),(-33.83016,151.24036),(-33.80984,151.26596)
[END]
[POLYLINE]
Type=0x35
Dxxa9=(-33.81378,151.34661),(-33.80086,151.19826),(-33.77340,151.29826)
[END]
[POLYLINE]
Type=0x20
Label=LAKE
Dxxa9=(-33.88778,151.39827)
[END]
[POLYLINE]
Type=0x5
Data10=(-33.75972,151.29824),(-33.79705,151.18101),(-33.700855,151.33848)[END]
[POLYGON]
Origin0=(-33.,151.)
Data0=(-33.87432,151.26097),(-33.70086,151.17456),(-33.80086,151.13077),(-33.,151.)
Data1=(-33.84830,151.16480)
[END]
