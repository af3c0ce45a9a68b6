[IMG ID]
ID=222
Name=P
[END-IMG ID]

[PO]
Data3=(45.18,-122.36991),(45.04,-122.6),(45.17623,-122.6)
Origin0=(45.2,-122.391894)
Origin0=(45,-122.599)
Data9=(45.048,-122.518),(45.25418,-122.5)
City=Y
[POI]
Data0=(45.065010,-122.434789),(45.033,-123),(45,-123)
Type=0x0
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Data6=(45.1,-122.567)
[END]
[POI]
EndLevel=1
Label=,Y,A
[END]
[RGN10]
City=Y
Data1=(45.040167,-122.5),(45.169056,-122.4)
Data3=(45.056,-122.58699),(45,-122.6),(45,-122.43999)
Data3=(45,-122.561786),(45.15,-122.405),(45,-122.49),(45.18,-122.5248)
Type=0x20
[END]
[RGN10]
Origin0=(45.246063,-122)
[END]
[RGN40]
Origin0=(45.02810,-122.41479)
Type=0x61
[END]

[POLYLINE]
Data6=(45.228,-122),(45.09017,-122.460821),(45.1,-122.49682),(45.25,-122.5)
Data2=(45.1411,-122.5)
Data7=(45.084,-123)
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
City=Y
[END]
[PO]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x0

[POI]
Type=0x85
[END]

[POLYGON]
Label=UlicaD
Data0=(45.099154,-123)
Type=0x0
Type=0x0
Type=0x0

