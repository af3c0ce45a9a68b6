[IMG ID]
Name=Swallow
[END-IMG ID]
[POI]
Type=0x2f06
Origin0=(45.26,-122.26)
[END]
[POI]
Label=B
Data0=(45.26,-122.26)
[END]
[POI]
Type=0x1
[END]
[POI]
Data0=(45.27,-122.27)
[END]
