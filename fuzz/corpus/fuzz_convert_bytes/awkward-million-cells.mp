[IMG ID]
Name=Awkward
[END-IMG ID]

[POI]
Type=0x2f06
Label=SW
Data0=(-48.85000,-48.85000)
[END]
[POI]
Type=0x2f06
Label=NE
Data0=(48.84000,48.84000)
[END]
[POI]
Type=0x2f06
Label=MAIN
Data0=(12.56804,-19.52513)
[END]
[POI]
Type=0x2f06
Label=CAFE
Data0=(5.76305,6.37674)
[END]
[POI]
Type=0x2f06
Label=SCHOOL MILL
Data0=(32.44425,-20.56015)
[END]
[POI]
Type=0x2f06
Label=CAFE STATION
Data0=(-47.39810,-3.17656)
[END]
[POI]
Type=0x2f06
Label=NORTH HILL HILL
Data0=(-25.08000,-23.61203)
[END]
[POI]
Type=0x2f06
Label=CAFE
Data0=(-5.89095,20.16160)
[END]
[POI]
Type=0x2f06
Label=CHURCH MILL CAFE
Data0=(-32.42835,-20.03665)
[END]
[POI]
Type=0x2f06
Label=OLD
Data0=(-30.75349,13.19001)
[END]
[POI]
Type=0x2f06
Label=SCHOOL CHURCH
Data0=(-0.22269,-8.46593)
[END]
[POI]
Type=0x2f06
Label=LAKE
Data0=(-17.22998,22.81980)
[END]
[POI]
Type=0x2f06
Label=CAFE
Data0=(43.06958,8.97230)
[END]
[POI]
Type=0x2f06
Label=LAKE PARK
Data0=(39.00978,36.35130)
[END]
[POI]
Type=0x2f06
Label=MILL
Data0=(16.91367,1.11246)
[END]
[POI]
Type=0x2f06
Label=CHURCH
Data0=(33.01786,5.84062)
[END]
[POI]
Type=0x2f06
Label=HILL NORTH MAIN
Data0=(10.68067,48.14817)
[END]
[POI]
Type=0x2f06
Label=LAKE RIVER PARK
Data0=(-0.15523,30.84622)
[END]
[POI]
Type=0x2f06
Label=LAKE
Data0=(-4.15976,23.70378)
[END]
[POI]
Type=0x2f06
Label=BRIDGE CHURCH OAK
Data0=(33.61334,30.65891)
[END]
[POI]
Type=0x2f06
Label=CAFE CHURCH HILL
Data0=(-6.77363,-47.85018)
[END]
[POI]
Type=0x2f06
Label=BRIDGE
Data0=(-4.11990,39.39513)
[END]
[POI]
Type=0x2f06
Label=CHURCH SCHOOL
Data0=(-23.80166,11.24548)
[END]
[POI]
Type=0x2f06
Label=HILL
Data0=(-4.01716,-30.69345)
[END]
[POI]
Type=0x2f06
Label=NORTH MILL
Data0=(-41.99128,-24.44240)
[END]
[POI]
Type=0x2f06
Label=RIVER NORTH
Data0=(-29.05550,30.24662)
[END]
[POI]
Type=0x2f06
Label=RIVER NORTH
Data0=(9.10943,33.03599)
[END]
[POI]
Type=0x2f06
Label=CAFE LAKE
Data0=(13.78643,-18.81380)
[END]
[POI]
Type=0x2f06
Label=CAFE STATION OAK
Data0=(38.57238,48.54331)
[END]
[POI]
Type=0x2f06
Label=LAKE RIVER BRIDGE
Data0=(-21.78080,-21.14415)
[END]
[POI]
Type=0x2f06
Label=BRIDGE HILL
Data0=(38.27628,-6.67838)
[END]
[POI]
Type=0x2f06
Label=SCHOOL
Data0=(-47.79088,-17.98653)
[END]
[POI]
Type=0x2f06
Label=RIVER BRIDGE
Data0=(17.92624,43.06639)
[END]
[POI]
Type=0x2f06
Label=STATION
Data0=(-26.38220,25.63626)
[END]
[POI]
Type=0x2f06
Label=MAIN
Data0=(-9.07744,-24.62495)
[END]
[POI]
Type=0x2f06
Label=OAK
Data0=(-2.36675,-12.36944)
[END]
[POI]
Type=0x2f06
Label=OAK
Data0=(6.86126,28.10360)
[END]
[POI]
Type=0x2f06
Label=SCHOOL STATION MILL
Data0=(45.89823,-48.11417)
[END]
[POI]
Type=0x2f06
Label=BRIDGE OLD PARK
Data0=(6.53493,-40.29657)
[END]
[POI]
Type=0x2f06
Label=OLD
Data0=(24.02304,-1.20454)
[END]
[POI]
Type=0x2f06
Label=RIVER OLD
Data0=(-5.00556,-27.50861)
[END]
[POI]
Type=0x2f06
Label=MAIN NORTH
Data0=(-5.19149,-12.72451)
[END]
[POI]
Type=0x2f06
Label=PARK
Data0=(-28.17459,5.11664)
[END]
[POI]
Type=0x2f06
Label=MAIN BRIDGE HILL
Data0=(35.01967,28.88952)
[END]
[POI]
Type=0x2f06
Label=CHURCH RIVER
Data0=(-26.55593,46.84676)
[END]
[POI]
Type=0x2f06
Label=LAKE RIVER CHURCH
Data0=(-4.69340,-40.87805)
[END]
[POI]
Type=0x2f06
Label=CAFE MILL
Data0=(-18.76994,4.64827)
[END]
[POI]
Type=0x2f06
Label=PARK LAKE STATION
Data0=(17.08488,43.73556)
[END]
[POI]
Type=0x2f06
Label=MAIN
Data0=(39.57599,17.46318)
[END]
[POI]
Type=0x2f06
Label=CAFE OAK
Data0=(-18.11737,-7.18473)
[END]
[POI]
Type=0x2f06
Label=NORTH CHURCH
Data0=(-7.27774,21.72866)
[END]
[POI]
Type=0x2f06
Label=LAKE BRIDGE
Data0=(-5.58652,-32.43667)
[END]
