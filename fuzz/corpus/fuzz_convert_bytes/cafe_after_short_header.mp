[IMG ID]
Name=Test
[END-IMG ID]

[POI]
Type=0x2f06
Label=CAFE
Data0=(45.25,-122.25)
[END]
