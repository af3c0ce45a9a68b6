[IMG ID]
Name=Adversarial 3
[END-IMG ID]
[POI]
Type=0x1
Data0=(20.00000,40.00000)
[END]
[POI]
Type=0x1
Data0=(20.26000,40.14000)
[END]
[PO]
Type=0x12
Label=OLD OLD
Data0=(20.199237,40.12417),(20.09924,40.13623),(20.15506,40.05288)
Data1=(20.099237,40.12032)
[END]
[POI]
Type=0x15
Label=HILL STATION[POI]
Origin0=(20.13278,40.09818)
[END]
[POLYGON]
Type=0x37
Label=SCHOOL=(xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
Dxxa9=(20.12441,40.098172),(20.15522),(20.01283,40.098176)
Data1=(20.19924,40.098176)
[END][POI]
Type=0x3
Label=BRIDGE
Dxxa9=(20.10572,40.03333),(20.099241,40.09818)
[END]
[POI]
Origin0=(20.15886,40.12050)
[END]
[POLYLINE]
Data0=(20.1,40.0),(19.00000,42.00000),(20.199241,40.00108)
[END]
[POLYLINE]
Type=0x26
Label=SCHOOL NORTH HILL
Data0=(20.17976,40.10848),(20.18156,40.09818),(20.09415,40.12226),(20.00169,40.098176)
[END]
