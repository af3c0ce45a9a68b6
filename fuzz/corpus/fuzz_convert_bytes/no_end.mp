[POI]
Data0=(3.5,1.2
[END