[IMG ID]
Name=Adversarial 6
[END-IMG ID]
[POI]
Type=0x1
Data0=(-0.25000,-0.35000)
[END]
[POI]
Type=0x1
Data0=(0.03000,-0.24000)
[END]
[POI]
Type=0x17
Label=CAFE HILL[END]xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
EndLevel=1
[END][POI]
Type=0x40
Data0=(-0.09623,-0.301789040000000000000000000),(-0.09509,-0.29663),(-0.00080,-0.26823),(0.01418,-0.28717)
[END]
[POLYLINE]
Type=0x11
Label=CAFE PARK RIVER[END]
Data0=(-0.1,-0.2)
[END]
[POLYGON]
Type=0x29
Dxxa9=(-0.000798835,-0.30178904),(-0.10079884,-0.30178904),(-0.20079883,-0.31630),(-0.21537,-0.32747)
EndLevel=1[END]
[POLYLINE]
Data0=(-0.1,-0.2),(-0.05747,-0.3017891)
[END]
[POLYGON]
Type=0x23
Label=NORTH CAFExxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
Data0=(-0.14453,-0.30178904),(-0.08736,-0.28942),(-0.01233,-0.32289)
[END]
[RGN10]Type=0x40
Data0=(-1.25000,1.65000),(-0.02382,-0.28225),(-0.11412,-0.31610)
[END]
[POI]
Dxxa9=(-0.04893)
[END]
[PO]
Type=0x23
Label=SCHOOL STATION STATION[END]
Data10=(-0.06378,-0.31653),(-0.10079883,-0.30178904)
[END]
