; Example map for Gridmint, written by examples/make_example.py
[IMG ID]
ID=47008300
Name=Seewil and surroundings
CodePage=1252
LblCoding=9
Datum=W84
TreSize=1500
RgnLimit=1024
PreProcess=F
Transparent=N
POIIndex=Y
Levels=3
Level0=24
Level1=22
Level2=20
Zoom0=0
Zoom1=1
Zoom2=2
[END-IMG ID]

[POI]
Type=0x2a0e
Label=Baeckerei Huber
StreetDesc=Kirchweg 37
CityName=Rothenbach
EndLevel=1
Data0=(47.13692,8.37943)
[END]

[POLYLINE]
Type=0x01
Label=Luzernerstrasse
EndLevel=2
DirIndicator=1
Data0=(47.14562,8.39477),(47.14701,8.39330),(47.14683,8.39262),(47.14699,8.39166),(47.14857,8.38922),(47.15159,8.38598),(47.15358,8.38290),(47.15551,8.37847),(47.15597,8.37532)
[END]

[POI]
Type=0x6401
Label=Bruecke
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.23925,8.29811)
[END]

[POLYLINE]
Type=0x04
Label=Muehleweg
EndLevel=2
Data0=(47.05460,8.37159),(47.05406,8.37370),(47.05307,8.37532),(47.05335,8.37606),(47.05305,8.37589),(47.05164,8.37453),(47.05168,8.37341),(47.05297,8.37097),(47.05290,8.36830),(47.05226,8.36534),(47.05142,8.36317),(47.05036,8.36049),(47.05024,8.35707),(47.04861,8.35218)
Data1=(47.05460,8.37159),(47.05335,8.37606),(47.05168,8.37341),(47.05226,8.36534),(47.05024,8.35707),(47.04861,8.35218)
[END]

[POLYLINE]
Type=0x04
Label=Allmendstrasse
EndLevel=2
Data0=(47.00597,8.35438),(47.00412,8.35196),(47.00153,8.34796),(46.99734,8.34552),(46.99167,8.34183),(46.98725,8.33709),(46.98148,8.33331)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Oberau
Phone=+41 41 108 16 54
EndLevel=1
Data0=(47.21582,8.19339)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
StreetDesc=Kirchweg 77
CityName=Ebersol
Phone=+41 41 347 16 76
EndLevel=1
Data0=(47.00375,8.15852)
[END]

[POI]
Type=0x2c0a
Label=Kino Rex
CityName=Ebersol
Phone=+41 41 920 32 56
EndLevel=1
Data0=(47.19467,8.36517)
[END]

[POI]
Type=0x2a00
Label=Seeblick
CityName=Ebersol
EndLevel=1
Data0=(46.99207,8.15207)
[END]

[POI]
Type=0x2f06
Label=Postomat
StreetDesc=Muehleweg 52
CityName=Muehlau
EndLevel=1
Data0=(47.15768,8.26473)
[END]

[POI]
Type=0x2f06
Label=Postomat
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.00592,8.27586)
[END]

[POI]
Type=0x6401
Label=Steg
StreetDesc=Luzernerstrasse 42
CityName=Muehlau
EndLevel=1
Data0=(47.17500,8.29371)
[END]

[POI]
Type=0x2c04
Label=Aussichtspunkt Horn
StreetDesc=Bahnhofstrasse 86
CityName=Rothenbach
EndLevel=1
Data0=(46.94286,8.40964)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Ebersol
Phone=+41 41 783 12 23
EndLevel=1
Data0=(47.24573,8.43203)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.98501,8.44766)
[END]

[POLYLINE]
Type=0x01
Label=Mattenweg
EndLevel=2
DirIndicator=1
Data0=(47.22434,8.36214),(47.22597,8.35970),(47.22647,8.35851),(47.22682,8.35871),(47.22693,8.35731),(47.22692,8.35439),(47.22611,8.35042),(47.22568,8.34649),(47.22543,8.34346),(47.22431,8.34027),(47.22220,8.33703)
Data1=(47.22434,8.36214),(47.22682,8.35871),(47.22611,8.35042),(47.22431,8.34027),(47.22220,8.33703)
[END]

[POI]
Type=0x2b01
Label=Jugendherberge
CityName=Hochdorf Sued
Phone=+41 41 998 28 20
EndLevel=1
Data0=(47.17237,8.37052)
[END]

[POLYGON]
Type=0x13
Label=Einkaufszentrum
EndLevel=1
Data0=(47.11005,8.17197),(47.10828,8.17466),(47.10588,8.17539),(47.10512,8.17197),(47.10616,8.16925),(47.10859,8.16848)
[END]

[POLYLINE]
Type=0x06
Label=Ringstrasse
EndLevel=2
Data0=(47.08639,8.35922),(47.08815,8.36313),(47.09086,8.36860),(47.09208,8.37313),(47.09413,8.37773),(47.09598,8.38245),(47.09936,8.38795),(47.10339,8.39504),(47.10758,8.40254),(47.11208,8.40850),(47.11702,8.41486),(47.12318,8.42005),(47.12895,8.42405)
Data1=(47.08639,8.35922),(47.09208,8.37313),(47.09936,8.38795),(47.11208,8.40850),(47.12895,8.42405)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
CityName=Ebersol
EndLevel=1
Data0=(47.12373,8.24922)
[END]

[POI]
Type=0x6401
Label=Bruecke
CityName=Ebersol
Phone=+41 41 465 48 89
EndLevel=1
Data0=(46.97283,8.14632)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
StreetDesc=Dorfstrasse 103
CityName=Rothenbach
EndLevel=1
Data0=(46.97898,8.20122)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Ebersol
EndLevel=1
Data0=(46.96915,8.16716)
[END]

[POLYLINE]
Type=0x16
Label=Bahnhofstrasse
EndLevel=2
DirIndicator=1
Data0=(47.20350,8.13943),(47.20466,8.14133),(47.20570,8.14399),(47.20673,8.14615),(47.20764,8.14961),(47.20957,8.15409),(47.21055,8.15995)
[END]

[POLYGON]
Type=0x1a
Label=Friedhof
EndLevel=1
Data0=(46.98074,8.32010),(46.97789,8.32505),(46.97391,8.32845),(46.96958,8.32408),(46.96961,8.31614),(46.97442,8.31503),(46.97766,8.31557)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
StreetDesc=Dorfstrasse 61
CityName=Rothenbach
EndLevel=1
Data0=(47.13460,8.43440)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Ebersol
EndLevel=1
Data0=(46.95042,8.14168)
[END]

[POI]
Type=0x2b01
Label=Hotel Schwanen
CityName=Oberau
EndLevel=1
Data0=(47.22323,8.16276)
[END]

[POLYLINE]
Type=0x16
Label=Schulhausstrasse
EndLevel=2
Data0=(47.18571,8.43526),(47.18748,8.43530),(47.18782,8.43477),(47.18748,8.43396),(47.18597,8.43272)
[END]

[POI]
Type=0x2a0e
Label=Tea Room Rosa
StreetDesc=Feldweg 45
CityName=Seewil
EndLevel=1
Data0=(47.04269,8.29292)
[END]

[POI]
Type=0x2f01
Label=Garage Meier
StreetDesc=Mattenweg 113
CityName=Seewil
EndLevel=1
Data0=(47.00543,8.42866)
[END]

[POLYLINE]
Type=0x04
Label=Seestrasse
EndLevel=2
Data0=(47.06523,8.27589),(47.06285,8.27993),(47.06167,8.28419),(47.06014,8.28809),(47.05749,8.29248),(47.05403,8.29794),(47.04958,8.30309)
[END]

[POI]
Type=0x2b01
Label=Hotel Bellevue
StreetDesc=Dorfstrasse 63
CityName=Seewil
EndLevel=1
Data0=(47.01791,8.31284)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.20576,8.22236),(47.20389,8.22501),(47.20158,8.22419),(47.20137,8.22030),(47.20374,8.22039)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.04080,8.27189)
[END]

[POI]
Type=0x2e02
Label=Migros
StreetDesc=Industriestrasse 82
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.16171,8.32632)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
CityName=Ebersol
EndLevel=1
Data0=(47.10403,8.17373)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
StreetDesc=Bahnhofstrasse 107
CityName=Muehlau
Phone=+41 41 123 76 16
EndLevel=1
Data0=(47.17651,8.26332)
[END]

[POLYLINE]
Type=0x06
Label=Hauptstrasse
EndLevel=2
DirIndicator=1
Data0=(46.98984,8.26928),(46.99416,8.26796),(46.99911,8.26682),(47.00520,8.26592),(47.01211,8.26628),(47.01985,8.26591)
[END]

[POI]
Type=0x2e02
Label=Buchhandlung Weber
CityName=Muehlau
EndLevel=1
Data0=(47.17097,8.25270)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Seewil
EndLevel=1
Data0=(47.01397,8.27102)
[END]

[POI]
Type=0x6401
Label=Steg
CityName=Seewil
EndLevel=1
Data0=(47.05473,8.28061)
[END]

[POI]
Type=0x3002
Label=Spital
CityName=Seewil
EndLevel=1
Data0=(47.04415,8.28886)
[END]

[POLYLINE]
Type=0x16
Label=Schulhausstrasse
EndLevel=2
DirIndicator=1
Data0=(47.18359,8.42272),(47.18339,8.42216),(47.18247,8.42206),(47.18124,8.42190),(47.17851,8.42289),(47.17565,8.42376),(47.17299,8.42483),(47.16903,8.42530),(47.16530,8.42619),(47.16131,8.42600),(47.15728,8.42666),(47.15306,8.42580)
Data1=(47.18359,8.42272),(47.18124,8.42190),(47.17299,8.42483),(47.16131,8.42600),(47.15306,8.42580)
[END]

[POI]
Type=0x2e02
Label=Metzgerei Suter
CityName=Rothenbach
Phone=+41 41 903 22 29
EndLevel=1
Data0=(47.13152,8.43761)
[END]

[POLYLINE]
Type=0x02
Label=Ringstrasse
EndLevel=2
Data0=(46.96757,8.41853),(46.96928,8.41782),(46.97193,8.41715)
[END]

[POI]
Type=0x3002
Label=Spital
StreetDesc=Allmendstrasse 79
CityName=Rothenbach
Phone=+41 41 450 12 81
EndLevel=1
Data0=(47.15270,8.39704)
[END]

[POI]
Type=0x2a00
Label=Zum Hirschen
CityName=Ebersol
EndLevel=1
Data0=(46.96172,8.15362)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Sonnenbergstrasse 53
CityName=Ebersol
Phone=+41 41 240 73 64
EndLevel=1
Data0=(46.99013,8.14354)
[END]

[POLYLINE]
Type=0x06
Label=Mattenweg
EndLevel=2
Data0=(47.19779,8.20041),(47.19998,8.19868),(47.20104,8.19789),(47.20349,8.19634),(47.20668,8.19378),(47.20918,8.19033),(47.21234,8.18756),(47.21472,8.18605),(47.21720,8.18498)
[END]

[POI]
Type=0x2c04
Label=Wasserturm
CityName=Ebersol
EndLevel=1
Data0=(46.97131,8.15942)
[END]

[POLYLINE]
Type=0x04
Label=Kirchweg
EndLevel=2
Data0=(47.03040,8.36827),(47.02982,8.37059),(47.03045,8.37154),(47.03172,8.37246),(47.03322,8.37301),(47.03313,8.37423),(47.03156,8.37628),(47.03043,8.37918),(47.03063,8.38238),(47.03008,8.38672),(47.03074,8.39152),(47.03217,8.39751)
Data1=(47.03040,8.36827),(47.03172,8.37246),(47.03156,8.37628),(47.03008,8.38672),(47.03217,8.39751)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
StreetDesc=Bahnhofstrasse 10
CityName=Rothenbach
Phone=+41 41 857 62 82
EndLevel=1
Data0=(47.12267,8.42450)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
CityName=Seewil
EndLevel=1
Data0=(46.96325,8.17801)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
CityName=Seewil
Phone=+41 41 558 12 67
EndLevel=1
Data0=(47.05609,8.41382)
[END]

[POLYLINE]
Type=0x01
Label=Bahnhofstrasse
EndLevel=2
DirIndicator=1
Data0=(47.23839,8.41546),(47.24082,8.41148),(47.24175,8.40865),(47.24404,8.40702)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Nord
CityName=Seewil
Phone=+41 41 264 81 42
EndLevel=1
Data0=(47.04304,8.31534)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
CityName=Seewil
EndLevel=1
Data0=(47.02271,8.29271)
[END]

[POLYLINE]
Type=0x06
Label=Hauptstrasse
EndLevel=2
Data0=(47.04212,8.17105),(47.03894,8.17462),(47.03558,8.17923),(47.03381,8.18312)
[END]

[POI]
Type=0x2c04
Label=Wasserturm
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97240,8.43945)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Muehlau
Phone=+41 41 725 75 48
EndLevel=1
Data0=(47.14391,8.23457)
[END]

[POI]
Type=0x2a00
Label=Zum Hirschen
CityName=Muehlau
Phone=+41 41 324 13 13
EndLevel=1
Data0=(47.17721,8.28811)
[END]

[POLYLINE]
Type=0x06
Label=Kirchweg
EndLevel=2
Data0=(46.95237,8.32649),(46.95103,8.32317),(46.94824,8.31985),(46.94426,8.31630),(46.93944,8.31237),(46.93549,8.30904),(46.93242,8.30732),(46.93000,8.30488),(46.93000,8.30112),(46.93000,8.29825),(46.93000,8.29578),(46.93000,8.29221)
Data1=(46.95237,8.32649),(46.94426,8.31630),(46.93242,8.30732),(46.93000,8.29825),(46.93000,8.29221)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(47.21830,8.31322),(47.21110,8.33332),(47.20220,8.31322),(47.21110,8.29635)
Data0=(47.21442,8.31322),(47.21212,8.31782),(47.20917,8.31528),(47.20907,8.31105),(47.21193,8.30947)
[END]

[POI]
Type=0x2a00
Label=Pizzeria Napoli
StreetDesc=Ringstrasse 100
CityName=Ebersol
EndLevel=1
Data0=(47.25428,8.32388)
[END]

[POI]
Type=0x2f01
Label=Autohof West
CityName=Oberau
EndLevel=1
Data0=(47.21361,8.16285)
[END]

[POI]
Type=0x2f01
Label=Garage Meier
CityName=Hochdorf Sued
Phone=+41 41 482 20 93
EndLevel=1
Data0=(46.98417,8.44104)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Muehlau
EndLevel=1
Data0=(47.08185,8.39836)
[END]

[POLYGON]
Type=0x13
Label=Einkaufszentrum
EndLevel=1
Data0=(47.04461,8.40686),(47.04369,8.40943),(47.04247,8.41171),(47.04061,8.41046),(47.03869,8.41072),(47.03802,8.40813),(47.03793,8.40555),(47.03954,8.40444),(47.04056,8.40275),(47.04179,8.40421),(47.04337,8.40459)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
CityName=Ebersol
EndLevel=1
Data0=(46.98790,8.18384)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Muehlau
EndLevel=1
Data0=(47.16434,8.24349)
[END]

[POLYLINE]
Type=0x06
Label=Allmendstrasse
EndLevel=2
DirIndicator=1
Data0=(47.25415,8.26487),(47.25591,8.26435),(47.25701,8.26310),(47.25924,8.26035),(47.26294,8.25731),(47.26776,8.25468),(47.27000,8.25236),(47.27000,8.25025),(47.27000,8.24914),(47.27000,8.24665),(47.27000,8.24547),(47.27000,8.24552),(47.27000,8.24580),(47.27000,8.24473)
Data1=(47.25415,8.26487),(47.25924,8.26035),(47.27000,8.25236),(47.27000,8.24665),(47.27000,8.24580),(47.27000,8.24473)
[END]

[POI]
Type=0x2a0e
Label=Baeckerei Huber
StreetDesc=Sonnenbergstrasse 17
CityName=Ebersol
EndLevel=1
Data0=(46.95316,8.13151)
[END]

[POLYLINE]
Type=0x06
Label=Kirchweg
EndLevel=2
Data0=(47.15143,8.33457),(47.14952,8.33069),(47.14690,8.32720),(47.14407,8.32455),(47.14024,8.32178),(47.13760,8.31990)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(46.96890,8.33943),(46.96803,8.34638),(46.96679,8.35711),(46.95984,8.35565),(46.95574,8.34987),(46.95276,8.34544),(46.94801,8.33943),(46.95096,8.33190),(46.95324,8.32262),(46.95984,8.32047),(46.96521,8.32577),(46.97074,8.33019)
Data0=(46.96184,8.33943),(46.96046,8.34223),(46.95766,8.34176),(46.95701,8.33641),(46.96076,8.33531)
[END]

[POI]
Type=0x2a00
Label=Kebab Haus
StreetDesc=Kirchweg 85
CityName=Muehlau
EndLevel=1
Data0=(47.16054,8.22630)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
StreetDesc=Hauptstrasse 40
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97175,8.46713)
[END]

[POLYGON]
Type=0x50
Label=Wald
EndLevel=1
Data0=(47.15044,8.31815),(47.14951,8.32014),(47.14776,8.32063),(47.14728,8.31815),(47.14797,8.31622),(47.14953,8.31612)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Muehlau
Phone=+41 41 472 17 39
EndLevel=1
Data0=(47.17390,8.26245)
[END]

[POI]
Type=0x2a00
Label=Bahnhofbuffet
CityName=Seewil
EndLevel=1
Data0=(47.18814,8.35848)
[END]

[POI]
Type=0x2c04
Label=Alte Muehle
StreetDesc=Mattenweg 51
CityName=Rothenbach
EndLevel=1
Data0=(47.11085,8.44642)
[END]

[POLYLINE]
Type=0x16
Label=Feldweg
EndLevel=2
Data0=(47.01798,8.12703),(47.01873,8.12559),(47.01925,8.12309),(47.02045,8.12000),(47.02007,8.12000)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
StreetDesc=Luzernerstrasse 44
CityName=Ebersol
EndLevel=1
Data0=(47.15065,8.39070)
[END]

[POLYLINE]
Type=0x07
Label=Industriestrasse
EndLevel=2
DirIndicator=1
Data0=(47.06348,8.35141),(47.06051,8.34868),(47.05892,8.34550),(47.05821,8.34166),(47.05673,8.33755),(47.05521,8.33460),(47.05449,8.33254),(47.05512,8.33140),(47.05648,8.32895),(47.05893,8.32577),(47.06174,8.32159),(47.06523,8.31674)
Data1=(47.06348,8.35141),(47.05821,8.34166),(47.05449,8.33254),(47.05893,8.32577),(47.06523,8.31674)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
CityName=Rothenbach
Phone=+41 41 834 49 78
EndLevel=1
Data0=(47.12478,8.42181)
[END]

[POLYLINE]
Type=0x04
Label=Kirchweg
EndLevel=2
Data0=(47.18727,8.44492),(47.18306,8.44584),(47.17744,8.44681),(47.17070,8.44695),(47.16320,8.44833),(47.15702,8.45021),(47.15030,8.45104),(47.14383,8.45073),(47.13779,8.45134),(47.13313,8.45050)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97810,8.43312)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.99275,8.44543)
[END]

[POI]
Type=0x2e02
Label=Buchhandlung Weber
CityName=Seewil
EndLevel=1
Data0=(47.04402,8.33445)
[END]

[POLYGON]
Type=0x13
Label=Einkaufszentrum
EndLevel=1
Data0=(46.96536,8.42806),(46.96327,8.43207),(46.96051,8.43221),(46.95809,8.43295),(46.95712,8.42960),(46.95647,8.42616),(46.95777,8.42236),(46.96064,8.42279),(46.96225,8.42529)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Mattenweg 12
CityName=Muehlau
EndLevel=1
Data0=(47.18121,8.27524)
[END]

[POI]
Type=0x2a0e
Label=Cafe Central
CityName=Rothenbach
EndLevel=1
Data0=(47.11662,8.39769)
[END]

[POI]
Type=0x2a00
Label=Seeblick
CityName=Muehlau
Phone=+41 41 986 60 39
EndLevel=1
Data0=(47.16662,8.28017)
[END]

[POLYGON]
Type=0x13
Label=Einkaufszentrum
EndLevel=1
Data0=(47.16827,8.40453),(47.16794,8.40614),(47.16698,8.40701),(47.16574,8.40762),(47.16504,8.40600),(47.16504,8.40453),(47.16532,8.40334),(47.16569,8.40122),(47.16699,8.40195),(47.16812,8.40271)
[END]

[POLYLINE]
Type=0x1f
Label=Suhre
EndLevel=2
Data0=(47.01261,8.46614),(47.00660,8.47064),(47.00236,8.47417),(46.99618,8.47564),(46.99191,8.47963),(46.98494,8.48000)
Data1=(47.01261,8.46614),(46.99618,8.47564),(46.98494,8.48000)
[END]

[POLYLINE]
Type=0x02
Label=Seestrasse
EndLevel=2
Data0=(47.07731,8.43708),(47.07805,8.44139),(47.07993,8.44697),(47.08211,8.45096),(47.08471,8.45456),(47.08802,8.45915),(47.09290,8.46523),(47.09871,8.47160),(47.10460,8.47859)
[END]

[POI]
Type=0x2c04
Label=Wasserturm
CityName=Seewil
Phone=+41 41 293 83 87
EndLevel=1
Data0=(47.06416,8.29547)
[END]

[POLYGON]
Type=0x50
Label=Wald
EndLevel=1
Data0=(46.97504,8.38554),(46.97444,8.38718),(46.97303,8.38748),(46.97217,8.38554),(46.97275,8.38286),(46.97454,8.38364)
[END]

[POI]
Type=0x2e02
Label=Metzgerei Suter
CityName=Seewil
EndLevel=1
Data0=(47.03650,8.42823)
[END]

[POI]
Type=0x2b01
Label=Jugendherberge
StreetDesc=Mattenweg 35
CityName=Rothenbach
Phone=+41 41 455 27 59
EndLevel=1
Data0=(47.13216,8.42073)
[END]

[POI]
Type=0x6401
Label=Bruecke
CityName=Rothenbach
Phone=+41 41 513 18 33
EndLevel=1
Data0=(47.12969,8.40960)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(46.96627,8.39916),(46.96491,8.40277),(46.96144,8.40203),(46.96132,8.39617),(46.96501,8.39512)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
StreetDesc=Allmendstrasse 90
CityName=Seewil
EndLevel=1
Data0=(47.06363,8.28735)
[END]

[POLYLINE]
Type=0x06
Label=Luzernerstrasse
EndLevel=2
Data0=(47.06330,8.38464),(47.06610,8.38305),(47.06983,8.38197),(47.07291,8.38133)
[END]

[POLYLINE]
Type=0x06
Label=Sonnenbergstrasse
EndLevel=2
Data0=(46.98084,8.25184),(46.97984,8.24987),(46.97863,8.24710),(46.97872,8.24591),(46.97984,8.24346),(46.98050,8.24085),(46.98086,8.23737),(46.98237,8.23356),(46.98342,8.23049),(46.98425,8.22735),(46.98614,8.22504),(46.98734,8.22139)
Data1=(46.98084,8.25184),(46.97872,8.24591),(46.98086,8.23737),(46.98425,8.22735),(46.98734,8.22139)
[END]

[POI]
Type=0x2c04
Label=Alte Muehle
CityName=Rothenbach
Phone=+41 41 332 93 79
EndLevel=1
Data0=(47.19594,8.18139)
[END]

[POI]
Type=0x2c04
Label=Aussichtspunkt Horn
StreetDesc=Mattenweg 62
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97518,8.40282)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Industriestrasse 8
CityName=Ebersol
EndLevel=1
Data0=(46.94629,8.37778)
[END]

[POLYLINE]
Type=0x04
Label=Allmendstrasse
EndLevel=2
Data0=(46.94790,8.38493),(46.94552,8.38859),(46.94337,8.39293),(46.94089,8.39829),(46.93822,8.40400),(46.93433,8.41059),(46.93102,8.41714),(46.93000,8.42221),(46.93000,8.42598),(46.93000,8.43079),(46.93000,8.43502),(46.93000,8.44063),(46.93000,8.44590),(46.93000,8.45266)
Data1=(46.94790,8.38493),(46.94089,8.39829),(46.93102,8.41714),(46.93000,8.43079),(46.93000,8.44590),(46.93000,8.45266)
[END]

[POLYGON]
Type=0x17
Label=Stadtpark
EndLevel=1
Data0=(47.12365,8.44987),(47.12117,8.45404),(47.11704,8.45619),(47.11378,8.44987),(47.11708,8.44363),(47.12211,8.44329)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Ebersol
Phone=+41 41 146 46 13
EndLevel=1
Data0=(46.98732,8.17845)
[END]

[POI]
Type=0x3002
Label=Spital
CityName=Rothenbach
EndLevel=1
Data0=(47.13716,8.45325)
[END]

[POI]
Type=0x2a00
Label=Thai Garden
CityName=Seewil
EndLevel=1
Data0=(47.04461,8.32015)
[END]

[POI]
Type=0x2c04
Label=Schloss Heidegg
CityName=Ebersol
EndLevel=1
Data0=(46.99915,8.14239)
[END]

[POLYLINE]
Type=0x16
Label=Muehleweg
EndLevel=2
DirIndicator=1
Data0=(47.15035,8.45645),(47.15371,8.45358),(47.15854,8.45113),(47.16366,8.44771),(47.16769,8.44499),(47.17285,8.44283),(47.17830,8.43933),(47.18294,8.43463),(47.18691,8.42879),(47.19054,8.42162),(47.19395,8.41584),(47.19695,8.41061),(47.19850,8.40553),(47.19851,8.39964),(47.19880,8.39426)
Data1=(47.15035,8.45645),(47.16366,8.44771),(47.17830,8.43933),(47.19054,8.42162),(47.19850,8.40553),(47.19880,8.39426)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Muehlau
EndLevel=1
Data0=(47.17266,8.28362)
[END]

[POLYLINE]
Type=0x02
Label=Sonnenbergstrasse
EndLevel=2
Data0=(47.24118,8.15860),(47.23926,8.15666),(47.23581,8.15429),(47.23121,8.15077),(47.22549,8.14720),(47.22030,8.14491),(47.21502,8.14322),(47.20900,8.14109),(47.20181,8.13892),(47.19317,8.13660),(47.18514,8.13407),(47.17858,8.13007)
Data1=(47.24118,8.15860),(47.23121,8.15077),(47.21502,8.14322),(47.19317,8.13660),(47.17858,8.13007)
[END]

[POI]
Type=0x2a0e
Label=Cafe Central
StreetDesc=Sonnenbergstrasse 71
CityName=Muehlau
EndLevel=1
Data0=(47.16457,8.28900)
[END]

[POI]
Type=0x2e02
Label=Velo Keller
StreetDesc=Luzernerstrasse 23
CityName=Seewil
EndLevel=1
Data0=(47.04959,8.29867)
[END]

[POLYGON]
Type=0x50
Label=Wald
EndLevel=1
Data0=(47.12096,8.28697),(47.12003,8.28957),(47.11836,8.29067),(47.11658,8.29038),(47.11570,8.28816),(47.11501,8.28541),(47.11629,8.28283),(47.11833,8.28358),(47.12067,8.28357)
[END]

[POLYLINE]
Type=0x06
Label=Luzernerstrasse
EndLevel=2
DirIndicator=1
Data0=(47.25309,8.31085),(47.25033,8.31092),(47.24643,8.31254),(47.24280,8.31419),(47.23831,8.31690),(47.23428,8.31968),(47.23108,8.32304),(47.22766,8.32583),(47.22311,8.32804)
[END]

[POI]
Type=0x2a00
Label=Linde
StreetDesc=Schulhausstrasse 12
CityName=Oberau
EndLevel=1
Data0=(47.16838,8.30897)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
CityName=Ebersol
Phone=+41 41 230 87 47
EndLevel=1
Data0=(47.22494,8.13294)
[END]

[POI]
Type=0x2f01
Label=Garage Meier
StreetDesc=Luzernerstrasse 116
CityName=Ebersol
EndLevel=1
Data0=(47.00420,8.14521)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(47.16759,8.14466),(47.16540,8.15485),(47.15855,8.15643),(47.15166,8.15861),(47.14698,8.15010),(47.14662,8.13904),(47.15198,8.13153),(47.15917,8.12773),(47.16708,8.13240)
Data0=(47.15991,8.14466),(47.15791,8.14817),(47.15473,8.14723),(47.15528,8.14267),(47.15818,8.13994)
[END]

[POI]
Type=0x2f06
Label=Postomat
CityName=Seewil
Phone=+41 41 384 27 47
EndLevel=1
Data0=(47.04404,8.31285)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Oberau
EndLevel=1
Data0=(47.18482,8.17416)
[END]

[POLYGON]
Type=0x4e
Label=Golfplatz
EndLevel=1
Data0=(46.99188,8.26470),(46.99000,8.26637),(46.98954,8.26891),(46.98787,8.26837),(46.98695,8.26688),(46.98515,8.26603),(46.98594,8.26371),(46.98659,8.26191),(46.98783,8.26058),(46.98914,8.26178),(46.99050,8.26255)
[END]

[POI]
Type=0x2a0e
Label=Cafe am Markt
StreetDesc=Feldweg 50
CityName=Oberau
EndLevel=1
Data0=(47.08442,8.20217)
[END]

[POLYLINE]
Type=0x07
Label=Dorfstrasse
EndLevel=2
Data0=(47.19623,8.25789),(47.19390,8.25607),(47.19083,8.25334),(47.18772,8.25089),(47.18491,8.24927),(47.18167,8.24866),(47.17767,8.24823),(47.17214,8.24654),(47.16567,8.24425),(47.15885,8.24338),(47.15112,8.24110),(47.14241,8.23962),(47.13392,8.23849),(47.12432,8.23894)
Data1=(47.19623,8.25789),(47.18772,8.25089),(47.17767,8.24823),(47.15885,8.24338),(47.13392,8.23849),(47.12432,8.23894)
[END]

[POLYLINE]
Type=0x06
Label=Feldweg
EndLevel=2
DirIndicator=1
Data0=(47.04784,8.16656),(47.04407,8.16370),(47.03926,8.16077),(47.03491,8.15858),(47.02917,8.15484),(47.02419,8.15109),(47.01858,8.14658),(47.01188,8.14064),(47.00581,8.13586),(47.00101,8.13205),(46.99637,8.12755),(46.99178,8.12302)
Data1=(47.04784,8.16656),(47.03491,8.15858),(47.01858,8.14658),(47.00101,8.13205),(46.99178,8.12302)
[END]

[POI]
Type=0x2c04
Label=Alte Muehle
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97544,8.42600)
[END]

[POI]
Type=0x2c04
Label=Roemerbruecke
StreetDesc=Allmendstrasse 57
CityName=Seewil
Phone=+41 41 743 98 14
EndLevel=1
Data0=(47.02122,8.32205)
[END]

[POLYGON]
Type=0x17
Label=Stadtpark
EndLevel=1
Data0=(47.22255,8.33519),(47.22104,8.33717),(47.21909,8.33818),(47.21755,8.33519),(47.21897,8.33190),(47.22100,8.33330)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Schulhausstrasse 33
CityName=Oberau
EndLevel=1
Data0=(47.17518,8.41767)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
StreetDesc=Industriestrasse 85
CityName=Oberau
Phone=+41 41 148 87 71
EndLevel=1
Data0=(47.21556,8.15727)
[END]

[POI]
Type=0x2b01
Label=Hotel Bellevue
StreetDesc=Feldweg 90
CityName=Muehlau
EndLevel=1
Data0=(47.24801,8.25816)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.00782,8.44550),(47.00672,8.44826),(47.00429,8.44745),(47.00492,8.44423),(47.00661,8.44327)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
StreetDesc=Seestrasse 56
CityName=Ebersol
EndLevel=1
Data0=(46.98146,8.17385)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
StreetDesc=Seestrasse 37
CityName=Ebersol
Phone=+41 41 725 84 48
EndLevel=1
Data0=(46.97138,8.14968)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Oberau
EndLevel=1
Data0=(46.99057,8.28895)
[END]

[POLYLINE]
Type=0x02
Label=Mattenweg
EndLevel=2
Data0=(47.20100,8.34700),(47.20251,8.35036),(47.20305,8.35476),(47.20495,8.35892),(47.20733,8.36268),(47.20962,8.36654),(47.21197,8.36916),(47.21521,8.37141)
[END]

[POI]
Type=0x2f01
Label=Autohof West
StreetDesc=Feldweg 106
CityName=Hochdorf Sued
Phone=+41 41 706 21 95
EndLevel=1
Data0=(46.96841,8.43686)
[END]

[POLYLINE]
Type=0x06
Label=Mattenweg
EndLevel=2
DirIndicator=1
Data0=(46.97084,8.17767),(46.96842,8.18008),(46.96465,8.18196),(46.96110,8.18253),(46.95849,8.18468),(46.95704,8.18609),(46.95564,8.18664),(46.95554,8.18668),(46.95408,8.18676),(46.95282,8.18785),(46.95280,8.18990),(46.95282,8.19336),(46.95196,8.19790)
Data1=(46.97084,8.17767),(46.96110,8.18253),(46.95564,8.18664),(46.95282,8.18785),(46.95196,8.19790)
[END]

[POLYLINE]
Type=0x06
Label=Muehleweg
EndLevel=2
Data0=(47.26774,8.46275),(47.26618,8.45847),(47.26455,8.45323),(47.26228,8.44648),(47.25896,8.44072),(47.25614,8.43355),(47.25183,8.42664),(47.24634,8.41951)
[END]

[POLYLINE]
Type=0x16
Label=Kirchweg
EndLevel=2
Data0=(47.09333,8.32422),(47.09383,8.32271),(47.09538,8.32122),(47.09848,8.31898)
[END]

[POI]
Type=0x2b01
Label=Jugendherberge
CityName=Oberau
Phone=+41 41 566 44 54
EndLevel=1
Data0=(47.13108,8.22669)
[END]

[POLYLINE]
Type=0x01
Label=Dorfstrasse
EndLevel=2
Data0=(47.13004,8.31021),(47.12702,8.31132),(47.12449,8.31121),(47.12232,8.31115),(47.11964,8.31057),(47.11542,8.30946),(47.11027,8.30684),(47.10532,8.30295),(47.09973,8.30013),(47.09325,8.29809),(47.08656,8.29582),(47.07860,8.29195)
Data1=(47.13004,8.31021),(47.12232,8.31115),(47.11027,8.30684),(47.09325,8.29809),(47.07860,8.29195)
[END]

[POI]
Type=0x6401
Label=Steg
StreetDesc=Muehleweg 28
CityName=Ebersol
Phone=+41 41 604 67 20
EndLevel=1
Data0=(46.97267,8.15917)
[END]

[POI]
Type=0x2e02
Label=Drogerie Baumann
CityName=Oberau
EndLevel=1
Data0=(47.20800,8.18758)
[END]

[POI]
Type=0x2f06
Label=Postomat
StreetDesc=Hauptstrasse 47
CityName=Seewil
EndLevel=1
Data0=(47.03060,8.29908)
[END]

[POI]
Type=0x2b01
Label=Hotel Bellevue
StreetDesc=Allmendstrasse 90
CityName=Rothenbach
EndLevel=1
Data0=(47.12179,8.39979)
[END]

[POI]
Type=0x2f01
Label=Autohof West
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97282,8.42928)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Feldweg 83
CityName=Seewil
EndLevel=1
Data0=(47.04758,8.28460)
[END]

[POLYLINE]
Type=0x06
Label=Industriestrasse
EndLevel=2
Data0=(47.12866,8.14203),(47.12969,8.14097),(47.13059,8.14102),(47.13264,8.14100),(47.13511,8.14129),(47.13893,8.14125),(47.14393,8.14225)
[END]

[POI]
Type=0x2b01
Label=Hotel Schwanen
CityName=Rothenbach
EndLevel=1
Data0=(47.02336,8.37574)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.10781,8.24589),(47.10812,8.24693),(47.10750,8.24744),(47.10690,8.24790),(47.10614,8.24783),(47.10544,8.24713),(47.10532,8.24589),(47.10588,8.24503),(47.10628,8.24433),(47.10690,8.24410),(47.10772,8.24381),(47.10835,8.24466)
[END]

[POLYGON]
Type=0x1a
Label=Friedhof
EndLevel=1
Data0=(47.07704,8.34164),(47.07435,8.34592),(47.07208,8.35163),(47.06799,8.34901),(47.06457,8.34502),(47.06654,8.33932),(47.06761,8.33331),(47.07151,8.33644),(47.07442,8.33728)
[END]

[POLYLINE]
Type=0x16
Label=Ringstrasse
EndLevel=2
DirIndicator=1
Data0=(47.15248,8.33334),(47.15400,8.33685),(47.15602,8.34186),(47.15646,8.34653),(47.15558,8.35033)
[END]

[POLYGON]
Type=0x4e
Label=Golfplatz
EndLevel=1
Data0=(46.99158,8.29614),(46.99059,8.29978),(46.98767,8.30224),(46.98480,8.29884),(46.98453,8.29325),(46.98779,8.29085),(46.99116,8.29144)
[END]

[POI]
Type=0x2a0e
Label=Cafe Central
StreetDesc=Feldweg 78
CityName=Seewil
EndLevel=1
Data0=(47.04681,8.30128)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Allmendstrasse 55
CityName=Ebersol
Phone=+41 41 984 90 35
EndLevel=1
Data0=(46.95092,8.16183)
[END]

[POI]
Type=0x2b01
Label=Jugendherberge
CityName=Rothenbach
Phone=+41 41 814 14 39
EndLevel=1
Data0=(47.20668,8.20775)
[END]

[POI]
Type=0x2f01
Label=Autohof West
StreetDesc=Luzernerstrasse 32
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.23420,8.21887)
[END]

[POI]
Type=0x2c04
Label=Alte Muehle
CityName=Seewil
EndLevel=1
Data0=(47.05178,8.32022)
[END]

[POLYLINE]
Type=0x06
Label=Luzernerstrasse
EndLevel=2
Data0=(47.17543,8.27194),(47.17204,8.27420),(47.16882,8.27576),(47.16605,8.27583)
[END]

[POI]
Type=0x2a0e
Label=Konditorei Frei
CityName=Hochdorf Sued
Phone=+41 41 456 54 76
EndLevel=1
Data0=(46.98318,8.44801)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
CityName=Hochdorf Sued
Phone=+41 41 314 86 56
EndLevel=1
Data0=(47.06176,8.23681)
[END]

[POLYLINE]
Type=0x1f
Label=Suhre
EndLevel=2
Data0=(47.14380,8.14302),(47.14590,8.14725),(47.14934,8.15060),(47.15125,8.15026),(47.15616,8.15043)
Data1=(47.14380,8.14302),(47.15125,8.15026),(47.15616,8.15043)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
StreetDesc=Industriestrasse 29
CityName=Rothenbach
EndLevel=1
Data0=(47.23081,8.17337)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
StreetDesc=Luzernerstrasse 35
CityName=Oberau
Phone=+41 41 822 53 84
EndLevel=1
Data0=(47.19662,8.18163)
[END]

[POI]
Type=0x2e02
Label=Velo Keller
CityName=Ebersol
Phone=+41 41 693 63 34
EndLevel=1
Data0=(46.96818,8.16964)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Ebersol
EndLevel=1
Data0=(46.96919,8.16824)
[END]

[POI]
Type=0x2a00
Label=Kebab Haus
CityName=Muehlau
Phone=+41 41 366 34 54
EndLevel=1
Data0=(47.18589,8.25367)
[END]

[POI]
Type=0x2c0a
Label=Kino Rex
StreetDesc=Industriestrasse 80
CityName=Hochdorf Sued
Phone=+41 41 573 89 49
EndLevel=1
Data0=(46.98842,8.46700)
[END]

[POI]
Type=0x6401
Label=Steg
CityName=Hochdorf Sued
Phone=+41 41 763 24 97
EndLevel=1
Data0=(47.00124,8.43864)
[END]

[POLYGON]
Type=0x13
Label=Einkaufszentrum
EndLevel=1
Data0=(47.00972,8.41120),(47.00648,8.41474),(47.00319,8.41120),(47.00648,8.40668)
[END]

[POI]
Type=0x2a00
Label=Linde
StreetDesc=Bahnhofstrasse 107
CityName=Muehlau
EndLevel=1
Data0=(47.17646,8.28424)
[END]

[POI]
Type=0x2c0a
Label=Kino Rex
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.19169,8.34794)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
StreetDesc=Dorfstrasse 12
CityName=Seewil
EndLevel=1
Data0=(47.07010,8.28618)
[END]

[POLYLINE]
Type=0x06
Label=Seestrasse
EndLevel=2
DirIndicator=1
Data0=(46.97486,8.16455),(46.97340,8.16503),(46.97201,8.16473)
[END]

[POI]
Type=0x2a0e
Label=Baeckerei Huber
StreetDesc=Bahnhofstrasse 56
CityName=Oberau
EndLevel=1
Data0=(47.20303,8.22362)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
CityName=Seewil
Phone=+41 41 833 32 12
EndLevel=1
Data0=(47.04434,8.27708)
[END]

[POLYGON]
Type=0x50
Label=Wald
EndLevel=1
Data0=(47.14212,8.16252),(47.14042,8.16453),(47.13920,8.16555),(47.13752,8.16713),(47.13682,8.16436),(47.13537,8.16252),(47.13550,8.15928),(47.13780,8.15919),(47.13975,8.15702),(47.14087,8.16002)
[END]

[POI]
Type=0x2f01
Label=Autohof West
CityName=Oberau
EndLevel=1
Data0=(47.20685,8.18985)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Seestrasse 12
CityName=Hochdorf Sued
Phone=+41 41 629 76 82
EndLevel=1
Data0=(47.00780,8.43089)
[END]

[POI]
Type=0x2c0a
Label=Kino Rex
StreetDesc=Schulhausstrasse 50
CityName=Oberau
EndLevel=1
Data0=(47.23236,8.15958)
[END]

[POI]
Type=0x2a00
Label=Bahnhofbuffet
StreetDesc=Bahnhofstrasse 102
CityName=Rothenbach
Phone=+41 41 462 70 19
EndLevel=1
Data0=(47.06828,8.39187)
[END]

[POI]
Type=0x2e02
Label=Coop
CityName=Seewil
EndLevel=1
Data0=(47.05743,8.27892)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Ebersol
EndLevel=1
Data0=(46.95656,8.17403)
[END]

[POI]
Type=0x2e02
Label=Dorfladen
StreetDesc=Seestrasse 117
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97277,8.44095)
[END]

[POI]
Type=0x2a0e
Label=Tea Room Rosa
CityName=Ebersol
EndLevel=1
Data0=(46.98420,8.17548)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Ebersol
EndLevel=1
Data0=(46.97305,8.15296)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Rothenbach
EndLevel=1
Data0=(47.10951,8.42080)
[END]

[POI]
Type=0x2e02
Label=Metzgerei Suter
CityName=Rothenbach
Phone=+41 41 720 61 59
EndLevel=1
Data0=(47.12372,8.41392)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Rothenbach
EndLevel=1
Data0=(47.16729,8.44433)
[END]

[POLYLINE]
Type=0x1f
Label=Suhre
EndLevel=2
Data0=(47.18561,8.20402),(47.18786,8.21018),(47.18730,8.21636),(47.18571,8.22568),(47.18569,8.23695),(47.18409,8.24607),(47.17894,8.25675),(47.17532,8.26695),(47.17445,8.27351),(47.17598,8.27659)
Data1=(47.18561,8.20402),(47.18571,8.22568),(47.17894,8.25675),(47.17598,8.27659)
[END]

[POLYLINE]
Type=0x01
Label=Seestrasse
EndLevel=2
DirIndicator=1
Data0=(46.93739,8.25636),(46.93534,8.25721),(46.93361,8.25702),(46.93203,8.25719),(46.93019,8.25687),(46.93000,8.25623),(46.93000,8.25569)
[END]

[POI]
Type=0x2a0e
Label=Cafe Central
CityName=Rothenbach
EndLevel=1
Data0=(47.11735,8.42462)
[END]

[POI]
Type=0x2e02
Label=Drogerie Baumann
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97333,8.43401)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.07313,8.15893),(47.07272,8.16009),(47.07205,8.16121),(47.07107,8.16073),(47.07048,8.15962),(47.07008,8.15802),(47.07100,8.15694),(47.07213,8.15599),(47.07315,8.15724)
[END]

[POI]
Type=0x2b01
Label=Hotel Schwanen
StreetDesc=Industriestrasse 101
CityName=Oberau
EndLevel=1
Data0=(47.24082,8.16475)
[END]

[POLYLINE]
Type=0x01
Label=Luzernerstrasse
EndLevel=2
Data0=(46.94182,8.21678),(46.94114,8.21352),(46.94091,8.21045),(46.94081,8.20814),(46.94067,8.20571),(46.94047,8.20383),(46.94154,8.20157),(46.94322,8.19787),(46.94359,8.19361),(46.94510,8.19027),(46.94697,8.18727),(46.95033,8.18475),(46.95306,8.18282)
Data1=(46.94182,8.21678),(46.94081,8.20814),(46.94154,8.20157),(46.94510,8.19027),(46.95306,8.18282)
[END]

[POI]
Type=0x6401
Label=Steg
CityName=Muehlau
EndLevel=1
Data0=(47.17168,8.30572)
[END]

[POLYLINE]
Type=0x02
Label=Industriestrasse
EndLevel=2
Data0=(47.18416,8.36096),(47.18566,8.36195),(47.18835,8.36272),(47.18997,8.36498),(47.19095,8.36782),(47.19130,8.37128),(47.19166,8.37329),(47.19051,8.37379),(47.18971,8.37467),(47.18955,8.37619),(47.19022,8.37749),(47.19160,8.37794),(47.19208,8.37752),(47.19282,8.37790)
Data1=(47.18416,8.36096),(47.18997,8.36498),(47.19166,8.37329),(47.18955,8.37619),(47.19208,8.37752),(47.19282,8.37790)
[END]

[POI]
Type=0x2a00
Label=Seeblick
CityName=Muehlau
EndLevel=1
Data0=(47.17409,8.24691)
[END]

[POI]
Type=0x6401
Label=Steg
CityName=Ebersol
EndLevel=1
Data0=(46.98618,8.15175)
[END]

[POI]
Type=0x6401
Label=Steg
StreetDesc=Mattenweg 42
CityName=Oberau
Phone=+41 41 870 87 36
EndLevel=1
Data0=(47.21622,8.16809)
[END]

[POLYLINE]
Type=0x02
Label=Ringstrasse
EndLevel=2
Data0=(46.95640,8.34610),(46.95550,8.34497),(46.95349,8.34246),(46.95047,8.33939),(46.94634,8.33567),(46.94066,8.33168),(46.93557,8.32772)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
StreetDesc=Mattenweg 33
CityName=Seewil
EndLevel=1
Data0=(47.04728,8.31285)
[END]

[POLYLINE]
Type=0x01
Label=Feldweg
EndLevel=2
DirIndicator=1
Data0=(47.03279,8.25290),(47.03695,8.25557),(47.04153,8.25827),(47.04576,8.26132),(47.05142,8.26376)
[END]

[POLYLINE]
Type=0x04
Label=Industriestrasse
EndLevel=2
DirIndicator=1
Data0=(47.24051,8.42675),(47.24436,8.42713),(47.24707,8.42691),(47.25131,8.42782),(47.25549,8.42796),(47.25835,8.42849),(47.26229,8.42879),(47.26769,8.43047),(47.27000,8.43193),(47.27000,8.43325),(47.27000,8.43474),(47.27000,8.43581)
Data1=(47.24051,8.42675),(47.25131,8.42782),(47.26229,8.42879),(47.27000,8.43325),(47.27000,8.43581)
[END]

[POI]
Type=0x2a0e
Label=Baeckerei Huber
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.96901,8.43617)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
CityName=Muehlau
EndLevel=1
Data0=(47.18831,8.26730)
[END]

[POLYLINE]
Type=0x1f
Label=Suhre
EndLevel=2
Data0=(47.03245,8.28673),(47.02537,8.29672),(47.01568,8.30814),(47.00348,8.31812),(46.99165,8.32417),(46.97937,8.32827),(46.96915,8.32870),(46.96263,8.32852),(46.95686,8.33072),(46.94876,8.33089),(46.93956,8.33317),(46.93128,8.33943),(46.93000,8.34842)
Data1=(47.03245,8.28673),(47.00348,8.31812),(46.96915,8.32870),(46.94876,8.33089),(46.93000,8.34842)
[END]

[POLYGON]
Type=0x1a
Label=Friedhof
EndLevel=1
Data0=(47.04898,8.39201),(47.04549,8.39530),(47.04153,8.39547),(47.04276,8.38987),(47.04590,8.38689)
[END]

[POLYLINE]
Type=0x07
Label=Industriestrasse
EndLevel=2
Data0=(46.95007,8.32953),(46.94963,8.33026),(46.94991,8.33109),(46.95173,8.33329),(46.95254,8.33468),(46.95474,8.33674),(46.95825,8.33829),(46.96053,8.34026),(46.96197,8.34180),(46.96399,8.34279),(46.96519,8.34435)
Data1=(46.95007,8.32953),(46.95173,8.33329),(46.95825,8.33829),(46.96399,8.34279),(46.96519,8.34435)
[END]

[POLYLINE]
Type=0x01
Label=Schulhausstrasse
EndLevel=2
Data0=(47.09283,8.12631),(47.09516,8.12777),(47.09896,8.12938),(47.10274,8.12940),(47.10764,8.12949),(47.11392,8.12980),(47.11940,8.13021),(47.12527,8.12925),(47.13059,8.12944),(47.13543,8.13067),(47.14065,8.13144),(47.14623,8.13133),(47.15268,8.13236),(47.15802,8.13276),(47.16187,8.13380)
Data1=(47.09283,8.12631),(47.10274,8.12940),(47.11940,8.13021),(47.13543,8.13067),(47.15268,8.13236),(47.16187,8.13380)
[END]

[POI]
Type=0x2e02
Label=Metzgerei Suter
CityName=Ebersol
Phone=+41 41 403 29 17
EndLevel=1
Data0=(47.16599,8.29647)
[END]

[POI]
Type=0x2f01
Label=Autohof West
CityName=Rothenbach
EndLevel=1
Data0=(47.14027,8.41939)
[END]

[POI]
Type=0x2e02
Label=Migros
CityName=Muehlau
Phone=+41 41 434 15 92
EndLevel=1
Data0=(47.16422,8.23592)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Kirchweg 108
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97298,8.44431)
[END]

[POLYLINE]
Type=0x16
Label=Kirchweg
EndLevel=2
Data0=(47.14956,8.30096),(47.15280,8.30405),(47.15716,8.30793),(47.16229,8.31184),(47.16594,8.31660),(47.16869,8.32168),(47.17198,8.32559),(47.17602,8.32833),(47.17982,8.32979),(47.18517,8.32980),(47.18983,8.33039)
Data1=(47.14956,8.30096),(47.16229,8.31184),(47.17198,8.32559),(47.18517,8.32980),(47.18983,8.33039)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Rothenbach
EndLevel=1
Data0=(47.13386,8.39830)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
StreetDesc=Feldweg 1
CityName=Rothenbach
Phone=+41 41 689 33 38
EndLevel=1
Data0=(46.98773,8.23552)
[END]

[POLYLINE]
Type=0x02
Label=Sonnenbergstrasse
EndLevel=2
Data0=(47.23252,8.25016),(47.22972,8.24913),(47.22759,8.24925)
[END]

[POI]
Type=0x2a00
Label=Sonne
CityName=Ebersol
EndLevel=1
Data0=(46.97673,8.14614)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
CityName=Oberau
EndLevel=1
Data0=(47.20007,8.16967)
[END]

[POI]
Type=0x2b01
Label=Hotel Schwanen
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.99552,8.39580)
[END]

[POI]
Type=0x2e02
Label=Velo Keller
StreetDesc=Feldweg 45
CityName=Oberau
EndLevel=1
Data0=(47.20590,8.16430)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.00650,8.34787),(47.00637,8.35181),(47.00372,8.35117),(47.00148,8.34982),(47.00149,8.34593),(47.00358,8.34367),(47.00640,8.34387)
[END]

[POI]
Type=0x2a00
Label=Sonne
CityName=Muehlau
EndLevel=1
Data0=(47.17348,8.30546)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Nord
StreetDesc=Kirchweg 118
CityName=Oberau
Phone=+41 41 727 60 76
EndLevel=1
Data0=(47.21541,8.16264)
[END]

[POLYGON]
Type=0x4e
Label=Golfplatz
EndLevel=1
Data0=(47.07665,8.21531),(47.07475,8.21942),(47.07236,8.22193),(47.06955,8.22137),(47.06633,8.22018),(47.06783,8.21531),(47.06822,8.21245),(47.06908,8.20712),(47.07218,8.20949),(47.07451,8.21144)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Oberau
EndLevel=1
Data0=(47.21103,8.26914)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
StreetDesc=Hauptstrasse 94
CityName=Seewil
EndLevel=1
Data0=(47.06668,8.34390)
[END]

[POI]
Type=0x2e02
Label=Apotheke am See
StreetDesc=Hauptstrasse 43
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.99831,8.44485)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Kirchweg 50
CityName=Rothenbach
EndLevel=1
Data0=(47.14183,8.42257)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.11195,8.28435),(47.11138,8.28660),(47.10958,8.28668),(47.10931,8.28435),(47.10973,8.28239),(47.11145,8.28194)
[END]

[POI]
Type=0x2a00
Label=Pizzeria Napoli
CityName=Oberau
EndLevel=1
Data0=(47.21136,8.19220)
[END]

[POI]
Type=0x2f01
Label=Tankstelle Sued
CityName=Muehlau
EndLevel=1
Data0=(47.10485,8.18058)
[END]

[POI]
Type=0x2f01
Label=Autohof West
CityName=Rothenbach
EndLevel=1
Data0=(46.94071,8.17198)
[END]

[POLYLINE]
Type=0x1f
Label=Ron
EndLevel=2
Data0=(46.97872,8.46724),(46.98820,8.47362),(46.99780,8.47763),(47.00773,8.47888),(47.01633,8.48000),(47.02139,8.48000),(47.02467,8.48000)
Data1=(46.97872,8.46724),(47.00773,8.47888),(47.02467,8.48000)
[END]

[POLYLINE]
Type=0x06
Label=Luzernerstrasse
EndLevel=2
Data0=(47.05246,8.47912),(47.05396,8.47513),(47.05664,8.47018),(47.06067,8.46439),(47.06456,8.45853),(47.06708,8.45426),(47.06914,8.44855)
[END]

[POLYLINE]
Type=0x06
Label=Schulhausstrasse
EndLevel=2
Data0=(47.04439,8.29417),(47.04842,8.29443),(47.05231,8.29434),(47.05561,8.29285),(47.05796,8.29296),(47.06080,8.29441),(47.06514,8.29668),(47.06936,8.29921),(47.07431,8.30110),(47.07795,8.30400),(47.08084,8.30628),(47.08224,8.30948)
Data1=(47.04439,8.29417),(47.05561,8.29285),(47.06514,8.29668),(47.07795,8.30400),(47.08224,8.30948)
[END]

[POLYLINE]
Type=0x16
Label=Ringstrasse
EndLevel=2
DirIndicator=1
Data0=(47.11693,8.41370),(47.11454,8.41875),(47.11248,8.42483),(47.10914,8.43159),(47.10623,8.43790),(47.10420,8.44489)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Seewil
EndLevel=1
Data0=(46.98509,8.30432)
[END]

[POI]
Type=0x2e02
Label=Buchhandlung Weber
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.97803,8.44515)
[END]

[POI]
Type=0x2c04
Label=Roemerbruecke
CityName=Oberau
EndLevel=1
Data0=(47.19928,8.16682)
[END]

[POLYGON]
Type=0x50
Label=Wald
EndLevel=1
Data0=(47.16720,8.45061),(47.16591,8.45278),(47.16368,8.45249),(47.16392,8.44899),(47.16598,8.44813)
[END]

[POI]
Type=0x2a00
Label=Linde
CityName=Seewil
EndLevel=1
Data0=(46.97013,8.29786)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Ebersol
EndLevel=1
Data0=(46.96341,8.16633)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
CityName=Seewil
Phone=+41 41 794 33 94
EndLevel=1
Data0=(47.19387,8.37239)
[END]

[POLYLINE]
Type=0x04
Label=Seestrasse
EndLevel=2
DirIndicator=1
Data0=(46.95334,8.28392),(46.95404,8.28541),(46.95407,8.28753),(46.95507,8.28992),(46.95629,8.29166),(46.95790,8.29234),(46.95918,8.29286),(46.96099,8.29435),(46.96136,8.29485),(46.96030,8.29456),(46.95820,8.29584),(46.95747,8.29577),(46.95826,8.29440)
Data1=(46.95334,8.28392),(46.95507,8.28992),(46.95918,8.29286),(46.96030,8.29456),(46.95826,8.29440)
[END]

[POI]
Type=0x2e02
Label=Buchhandlung Weber
CityName=Seewil
EndLevel=1
Data0=(47.05584,8.29716)
[END]

[POI]
Type=0x3002
Label=Spital
StreetDesc=Mattenweg 58
CityName=Rothenbach
EndLevel=1
Data0=(47.13081,8.43732)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Oberau
EndLevel=1
Data0=(47.20599,8.20711)
[END]

[POI]
Type=0x2a0e
Label=Tea Room Rosa
StreetDesc=Allmendstrasse 62
CityName=Ebersol
EndLevel=1
Data0=(46.96531,8.19685)
[END]

[POLYLINE]
Type=0x04
Label=Industriestrasse
EndLevel=2
Data0=(47.25816,8.32810),(47.26202,8.32764),(47.26581,8.32705),(47.27000,8.32656),(47.27000,8.32676),(47.27000,8.32849),(47.27000,8.32953),(47.27000,8.33031),(47.27000,8.33177),(47.27000,8.33333)
[END]

[POI]
Type=0x2f06
Label=Postomat
CityName=Rothenbach
EndLevel=1
Data0=(47.12735,8.41050)
[END]

[POI]
Type=0x2a0e
Label=Cafe Seeufer
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.18283,8.19808)
[END]

[POLYLINE]
Type=0x02
Label=Kirchweg
EndLevel=2
DirIndicator=1
Data0=(47.21400,8.47616),(47.21500,8.47470),(47.21647,8.47242),(47.21689,8.47089),(47.21711,8.47014),(47.21605,8.47078)
[END]

[POI]
Type=0x2b01
Label=Jugendherberge
StreetDesc=Seestrasse 3
CityName=Oberau
EndLevel=1
Data0=(47.21178,8.16963)
[END]

[POLYLINE]
Type=0x06
Label=Sonnenbergstrasse
EndLevel=2
Data0=(47.12133,8.43323),(47.11848,8.43078),(47.11611,8.42805),(47.11369,8.42691),(47.10983,8.42678),(47.10445,8.42571),(47.09972,8.42402),(47.09471,8.42218),(47.08957,8.42147)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(47.02215,8.15275),(47.02106,8.16556),(47.01235,8.16832),(47.00718,8.16034),(46.99992,8.15275),(47.00510,8.14210),(47.01235,8.13810),(47.02136,8.13951)
Data0=(47.01507,8.15275),(47.01292,8.15534),(47.01016,8.15509),(47.01089,8.15119),(47.01338,8.14807)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.99037,8.45422)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Bahnhofstrasse 87
CityName=Seewil
Phone=+41 41 202 68 89
EndLevel=1
Data0=(47.21708,8.13109)
[END]

[POLYLINE]
Type=0x1f
Label=Suhre
EndLevel=2
Data0=(47.22523,8.29328),(47.22050,8.29411),(47.21664,8.29799),(47.21650,8.30167),(47.21692,8.30271),(47.21782,8.30135),(47.21719,8.29711),(47.21760,8.28963),(47.21713,8.28456),(47.21448,8.27640),(47.21108,8.27150),(47.20572,8.26542)
Data1=(47.22523,8.29328),(47.21650,8.30167),(47.21719,8.29711),(47.21448,8.27640),(47.20572,8.26542)
[END]

[POLYLINE]
Type=0x06
Label=Bahnhofstrasse
EndLevel=2
Data0=(47.18019,8.14299),(47.18074,8.14546),(47.17988,8.14890),(47.17950,8.15211),(47.17797,8.15499)
[END]

[POI]
Type=0x2a0e
Label=Cafe Central
CityName=Oberau
Phone=+41 41 480 43 65
EndLevel=1
Data0=(47.23131,8.17413)
[END]

[POI]
Type=0x2c0a
Label=Stadttheater
StreetDesc=Schulhausstrasse 42
CityName=Seewil
EndLevel=1
Data0=(47.04005,8.31480)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Allmendstrasse 63
CityName=Ebersol
Phone=+41 41 196 41 14
EndLevel=1
Data0=(46.94652,8.17273)
[END]

[POI]
Type=0x2b01
Label=Hotel Bellevue
StreetDesc=Muehleweg 18
CityName=Oberau
Phone=+41 41 981 85 53
EndLevel=1
Data0=(47.03542,8.46850)
[END]

[POLYLINE]
Type=0x16
Label=Muehleweg
EndLevel=2
Data0=(46.99350,8.20141),(46.99229,8.20319),(46.99142,8.20385),(46.98908,8.20536),(46.98586,8.20655),(46.98371,8.20827),(46.98143,8.20938),(46.97942,8.21156),(46.97602,8.21238),(46.97198,8.21299)
[END]

[POLYLINE]
Type=0x01
Label=Industriestrasse
EndLevel=2
Data0=(46.94772,8.22822),(46.94729,8.22813),(46.94797,8.22793),(46.94713,8.22904),(46.94602,8.23053),(46.94564,8.23320),(46.94612,8.23669)
[END]

[POLYLINE]
Type=0x01
Label=Sonnenbergstrasse
EndLevel=2
Data0=(47.16981,8.47713),(47.17117,8.47934),(47.17297,8.48000),(47.17592,8.48000)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Rothenbach
EndLevel=1
Data0=(47.00149,8.20422)
[END]

[POI]
Type=0x2c04
Label=Kapelle St. Anna
CityName=Muehlau
EndLevel=1
Data0=(47.16928,8.29370)
[END]

[POLYLINE]
Type=0x02
Label=Seestrasse
EndLevel=2
DirIndicator=1
Data0=(46.93124,8.15324),(46.93394,8.15134),(46.93533,8.14828),(46.93714,8.14450),(46.93916,8.14042),(46.94091,8.13655),(46.94298,8.13425)
[END]

[POLYLINE]
Type=0x01
Label=Feldweg
EndLevel=2
Data0=(46.97696,8.19920),(46.97954,8.19504),(46.98086,8.19135),(46.98058,8.18699),(46.97944,8.18231),(46.97752,8.17707),(46.97603,8.17251),(46.97417,8.16844),(46.97212,8.16458),(46.96902,8.15967),(46.96456,8.15594),(46.95967,8.15274),(46.95398,8.15070)
Data1=(46.97696,8.19920),(46.98058,8.18699),(46.97603,8.17251),(46.96902,8.15967),(46.95398,8.15070)
[END]

[POLYLINE]
Type=0x1f
Label=Kleine Emme
EndLevel=2
Data0=(47.00056,8.38811),(47.00450,8.38595),(47.00688,8.38065),(47.00630,8.37649),(47.00398,8.37595),(47.00294,8.37822),(47.00190,8.38351)
Data1=(47.00056,8.38811),(47.00630,8.37649),(47.00190,8.38351)
[END]

[POI]
Type=0x2f06
Label=Kantonalbank
CityName=Seewil
EndLevel=1
Data0=(47.04546,8.35196)
[END]

[POI]
Type=0x2f06
Label=Postomat
CityName=Ebersol
Phone=+41 41 278 93 26
EndLevel=1
Data0=(47.12916,8.14158)
[END]

[POI]
Type=0x2a00
Label=Thai Garden
CityName=Hochdorf Sued
Phone=+41 41 574 21 66
EndLevel=1
Data0=(46.95389,8.43003)
[END]

[POI]
Type=0x2b01
Label=Jugendherberge
CityName=Seewil
EndLevel=1
Data0=(47.06125,8.29233)
[END]

[POLYLINE]
Type=0x04
Label=Kirchweg
EndLevel=2
Data0=(46.99712,8.41961),(47.00011,8.41993),(47.00279,8.42051),(47.00470,8.42073)
[END]

[POI]
Type=0x2f01
Label=Garage Meier
StreetDesc=Luzernerstrasse 9
CityName=Oberau
EndLevel=1
Data0=(46.95925,8.15434)
[END]

[POI]
Type=0x2b01
Label=Hotel Bellevue
CityName=Hochdorf Sued
Phone=+41 41 821 65 95
EndLevel=1
Data0=(46.98565,8.44676)
[END]

[POLYGON]
Type=0x13
Label=Einkaufszentrum
EndLevel=1
Data0=(47.20695,8.24570),(47.20646,8.24808),(47.20486,8.24858),(47.20350,8.24896),(47.20300,8.24701),(47.20245,8.24570),(47.20201,8.24333),(47.20347,8.24229),(47.20492,8.24254),(47.20618,8.24361)
[END]

[POI]
Type=0x3002
Label=Arztpraxis Dr. Brunner
CityName=Muehlau
EndLevel=1
Data0=(47.16176,8.25771)
[END]

[POI]
Type=0x2c04
Label=Schloss Heidegg
StreetDesc=Luzernerstrasse 38
CityName=Seewil
EndLevel=1
Data0=(47.03968,8.29380)
[END]

[POI]
Type=0x2e02
Label=Buchhandlung Weber
CityName=Seewil
EndLevel=1
Data0=(47.25186,8.36545)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
CityName=Hochdorf Sued
EndLevel=1
Data0=(47.22899,8.17109)
[END]

[POI]
Type=0x2c04
Label=Alte Muehle
StreetDesc=Allmendstrasse 53
CityName=Seewil
EndLevel=1
Data0=(47.04144,8.29207)
[END]

[POI]
Type=0x2a0e
Label=Cafe am Markt
CityName=Muehlau
EndLevel=1
Data0=(47.16027,8.27104)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Sonnenbergstrasse 5
CityName=Muehlau
EndLevel=1
Data0=(47.16845,8.29567)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(47.00299,8.20328),(46.98985,8.21585),(46.98200,8.20328),(46.98985,8.18461)
Data0=(46.99207,8.20328),(46.99057,8.20651),(46.98737,8.20593),(46.98816,8.20147),(46.99050,8.20034)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
StreetDesc=Seestrasse 54
CityName=Oberau
Phone=+41 41 247 72 89
EndLevel=1
Data0=(47.23329,8.43918)
[END]

[POLYGON]
Type=0x1a
Label=Friedhof
EndLevel=1
Data0=(47.00243,8.32970),(47.00143,8.33137),(47.00018,8.33187),(46.99911,8.33070),(46.99928,8.32882),(47.00011,8.32707),(47.00168,8.32756)
[END]

[POLYGON]
Type=0x41
Label=Weiher
EndLevel=1
Data0=(47.13374,8.18487),(47.13229,8.18854),(47.13019,8.19089),(47.12729,8.19195),(47.12599,8.18793),(47.12459,8.18487),(47.12538,8.18115),(47.12786,8.18036),(47.13047,8.17758),(47.13296,8.18049)
[END]

[POI]
Type=0x2a0e
Label=Cafe Central
StreetDesc=Ringstrasse 32
CityName=Ebersol
Phone=+41 41 801 26 54
EndLevel=1
Data0=(46.97392,8.14892)
[END]

[POLYLINE]
Type=0x02
Label=Muehleweg
EndLevel=2
Data0=(47.08162,8.44317),(47.07803,8.44408),(47.07473,8.44444),(47.07147,8.44543),(47.06961,8.44669),(47.06775,8.44718),(47.06537,8.44726),(47.06246,8.44692),(47.05832,8.44643),(47.05553,8.44690),(47.05411,8.44664),(47.05291,8.44649),(47.05323,8.44534),(47.05376,8.44459),(47.05361,8.44244)
Data1=(47.08162,8.44317),(47.07147,8.44543),(47.06537,8.44726),(47.05553,8.44690),(47.05323,8.44534),(47.05361,8.44244)
[END]

[POLYLINE]
Type=0x1f
Label=Suhre
EndLevel=2
Data0=(47.04395,8.15939),(47.03689,8.16711),(47.02588,8.17683),(47.01663,8.19045),(47.00500,8.20471),(46.99315,8.22217),(46.98399,8.24311),(46.97103,8.26259),(46.95475,8.28519),(46.93453,8.30553),(46.93000,8.32404),(46.93000,8.34485),(46.93000,8.36566),(46.93000,8.38448)
Data1=(47.04395,8.15939),(47.01663,8.19045),(46.98399,8.24311),(46.93453,8.30553),(46.93000,8.36566),(46.93000,8.38448)
[END]

[POI]
Type=0x6401
Label=Steg
CityName=Ebersol
EndLevel=1
Data0=(47.07946,8.14822)
[END]

[POLYGON]
Type=0x1a
Label=Friedhof
EndLevel=1
Data0=(47.22199,8.38249),(47.21873,8.38572),(47.21674,8.38773),(47.21413,8.38754),(47.21267,8.38433),(47.21057,8.37953),(47.21355,8.37597),(47.21698,8.37525),(47.21895,8.37900)
[END]

[POLYLINE]
Type=0x16
Label=Industriestrasse
EndLevel=2
Data0=(47.17398,8.24332),(47.17432,8.24050),(47.17331,8.23758),(47.17102,8.23461),(47.16723,8.23122)
[END]

[POLYLINE]
Type=0x07
Label=Schulhausstrasse
EndLevel=2
DirIndicator=1
Data0=(46.95516,8.17817),(46.95903,8.17931),(46.96421,8.17962),(46.96951,8.17977),(46.97377,8.17935),(46.97897,8.17788),(46.98472,8.17518)
[END]

[POI]
Type=0x2e02
Label=Apotheke am See
StreetDesc=Kirchweg 8
CityName=Muehlau
EndLevel=1
Data0=(47.19195,8.16759)
[END]

[POLYGON]
Type=0x17
Label=Stadtpark
EndLevel=1
Data0=(47.19924,8.44866),(47.19912,8.45281),(47.19665,8.45483),(47.19426,8.45347),(47.19047,8.45588),(47.19088,8.45032),(47.18962,8.44646),(47.19147,8.44313),(47.19388,8.44004),(47.19648,8.44302),(47.20006,8.44363)
[END]

[POLYLINE]
Type=0x06
Label=Muehleweg
EndLevel=2
Data0=(47.18382,8.19747),(47.18398,8.19497),(47.18373,8.19227),(47.18475,8.18802),(47.18698,8.18530),(47.18877,8.18365)
[END]

[POLYLINE]
Type=0x06
Label=Bahnhofstrasse
EndLevel=2
Data0=(47.18915,8.23454),(47.18539,8.23707),(47.18245,8.23894),(47.17931,8.24153),(47.17699,8.24488)
[END]

[POLYLINE]
Type=0x06
Label=Dorfstrasse
EndLevel=2
Data0=(47.11685,8.24954),(47.11507,8.25174),(47.11304,8.25265),(47.11158,8.25346),(47.10942,8.25433),(47.10705,8.25450),(47.10575,8.25310),(47.10592,8.25060),(47.10745,8.24942),(47.11007,8.24826),(47.11304,8.24742),(47.11662,8.24533),(47.11959,8.24256),(47.12359,8.24040),(47.12683,8.23899)
Data1=(47.11685,8.24954),(47.11158,8.25346),(47.10575,8.25310),(47.11007,8.24826),(47.11959,8.24256),(47.12683,8.23899)
[END]

[POI]
Type=0x2a00
Label=Roessli
StreetDesc=Schulhausstrasse 79
CityName=Muehlau
EndLevel=1
Data0=(47.16589,8.26930)
[END]

[POLYLINE]
Type=0x06
Label=Schulhausstrasse
EndLevel=2
DirIndicator=1
Data0=(46.97084,8.38052),(46.97467,8.38117),(46.97742,8.38182),(46.98002,8.38220)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
StreetDesc=Schulhausstrasse 109
CityName=Ebersol
Phone=+41 41 305 50 42
EndLevel=1
Data0=(47.16058,8.17232)
[END]

[POI]
Type=0x6401
Label=Steg
CityName=Oberau
Phone=+41 41 806 73 82
EndLevel=1
Data0=(47.21826,8.19224)
[END]

[POI]
Type=0x3002
Label=Zahnarzt Lang
StreetDesc=Kirchweg 39
CityName=Ebersol
EndLevel=1
Data0=(47.02630,8.29120)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(47.10611,8.24724),(47.10580,8.26213),(47.09567,8.26025),(47.08820,8.25822),(47.08703,8.24724),(47.08602,8.23305),(47.09567,8.22923),(47.10364,8.23551)
Data0=(47.09924,8.24724),(47.09634,8.25029),(47.09352,8.24954),(47.09326,8.24466),(47.09652,8.24338)
[END]

[POI]
Type=0x2f06
Label=Raiffeisenbank
CityName=Seewil
EndLevel=1
Data0=(47.04702,8.32159)
[END]

[POLYLINE]
Type=0x07
Label=Muehleweg
EndLevel=2
Data0=(47.01355,8.42509),(47.01605,8.42528),(47.01758,8.42629),(47.01875,8.42878),(47.01897,8.43195),(47.01864,8.43468)
[END]

[POLYLINE]
Type=0x02
Label=Industriestrasse
EndLevel=2
Data0=(47.16389,8.12480),(47.16760,8.12640),(47.17108,8.12900)
[END]

[POLYGON]
Type=0x50
Label=Wald
EndLevel=1
Data0=(47.07859,8.44130),(47.07816,8.44309),(47.07750,8.44592),(47.07590,8.44390),(47.07392,8.44403),(47.07390,8.44130),(47.07401,8.43866),(47.07594,8.43885),(47.07719,8.43806),(47.07844,8.43920)
[END]

[POLYLINE]
Type=0x02
Label=Schulhausstrasse
EndLevel=2
Data0=(46.99713,8.24020),(46.99330,8.23607),(46.98848,8.23100),(46.98365,8.22585),(46.97974,8.22225)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Seestrasse 97
CityName=Muehlau
EndLevel=1
Data0=(47.17197,8.26629)
[END]

[POLYLINE]
Type=0x06
Label=Luzernerstrasse
EndLevel=2
Data0=(47.00222,8.27538),(47.00335,8.27406),(47.00381,8.27182),(47.00539,8.26955),(47.00615,8.26802),(47.00636,8.26789),(47.00585,8.26648),(47.00378,8.26450),(47.00315,8.26123),(47.00147,8.25948),(47.00126,8.25882),(46.99989,8.25973)
Data1=(47.00222,8.27538),(47.00539,8.26955),(47.00585,8.26648),(47.00147,8.25948),(46.99989,8.25973)
[END]

[POI]
Type=0x6401
Label=Bruecke
CityName=Muehlau
EndLevel=1
Data0=(47.17214,8.26517)
[END]

[POLYLINE]
Type=0x1f
Label=Wyna
EndLevel=2
Data0=(47.24401,8.19827),(47.24876,8.18810),(47.25676,8.18085),(47.26408,8.17737),(47.27000,8.17574),(47.27000,8.17219)
Data1=(47.24401,8.19827),(47.26408,8.17737),(47.27000,8.17219)
[END]

[POI]
Type=0x2f01
Label=Autohof West
CityName=Rothenbach
EndLevel=1
Data0=(47.12151,8.43723)
[END]

[POLYGON]
Type=0x17
Label=Stadtpark
EndLevel=1
Data0=(47.00283,8.34083),(47.00102,8.34477),(46.99900,8.34842),(46.99604,8.34665),(46.99476,8.34356),(46.99296,8.34083),(46.99460,8.33792),(46.99576,8.33374),(46.99908,8.33289),(47.00046,8.33748)
[END]

[POI]
Type=0x2b01
Label=Gasthof Baeren
StreetDesc=Sonnenbergstrasse 5
CityName=Ebersol
Phone=+41 41 527 24 66
EndLevel=1
Data0=(46.95847,8.13683)
[END]

[POLYLINE]
Type=0x1f
Label=Ron
EndLevel=2
Data0=(47.12970,8.46707),(47.13632,8.47489),(47.14190,8.47987),(47.14424,8.48000),(47.14431,8.48000),(47.14308,8.48000),(47.13902,8.48000),(47.13098,8.48000),(47.12160,8.48000),(47.11580,8.48000),(47.10972,8.48000),(47.10054,8.48000),(47.09169,8.48000),(47.08362,8.48000)
Data1=(47.12970,8.46707),(47.14424,8.48000),(47.13902,8.48000),(47.11580,8.48000),(47.09169,8.48000),(47.08362,8.48000)
[END]

[POLYLINE]
Type=0x01
Label=Muehleweg
EndLevel=2
Data0=(47.26046,8.23647),(47.25948,8.23705),(47.25711,8.23895),(47.25565,8.24206),(47.25475,8.24587),(47.25398,8.24924),(47.25328,8.25228)
[END]

[POLYGON]
Type=0x1a
Label=Friedhof
EndLevel=1
Data0=(47.17280,8.45077),(47.17085,8.45819),(47.16610,8.45544),(47.16338,8.45077),(47.16569,8.44506),(47.17008,8.44530)
[END]

[POLYLINE]
Type=0x16
Label=Ringstrasse
EndLevel=2
Data0=(47.15378,8.36619),(47.15804,8.36593),(47.16198,8.36551),(47.16695,8.36399),(47.17084,8.36367),(47.17458,8.36186),(47.17789,8.35880)
[END]

[POLYLINE]
Type=0x02
Label=Industriestrasse
EndLevel=2
Data0=(46.94844,8.22367),(46.95227,8.22045),(46.95579,8.21771),(46.95786,8.21379),(46.96069,8.21142),(46.96210,8.21059),(46.96199,8.20994),(46.96173,8.20823),(46.96071,8.20783),(46.95943,8.20687),(46.95660,8.20480),(46.95352,8.20191),(46.95186,8.20030)
Data1=(46.94844,8.22367),(46.95786,8.21379),(46.96199,8.20994),(46.95943,8.20687),(46.95186,8.20030)
[END]

[POLYLINE]
Type=0x04
Label=Luzernerstrasse
EndLevel=2
Data0=(47.01488,8.20917),(47.01195,8.21031),(47.00938,8.21092),(47.00771,8.21047),(47.00576,8.21071),(47.00318,8.21086),(46.99961,8.21026),(46.99635,8.20825)
[END]

[POI]
Type=0x2b01
Label=Hotel Bellevue
CityName=Seewil
EndLevel=1
Data0=(47.04770,8.28020)
[END]

[POI]
Type=0x6401
Label=Bruecke
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.95988,8.45776)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
CityName=Oberau
Phone=+41 41 519 12 42
EndLevel=1
Data0=(47.21345,8.17999)
[END]

[POI]
Type=0x6401
Label=Bruecke
StreetDesc=Muehleweg 83
CityName=Rothenbach
EndLevel=1
Data0=(47.20687,8.25719)
[END]

[POI]
Type=0x2e02
Label=Migros
CityName=Seewil
Phone=+41 41 950 55 87
EndLevel=1
Data0=(47.06163,8.30918)
[END]

[POI]
Type=0x2c04
Label=Wasserturm
CityName=Seewil
EndLevel=1
Data0=(47.04703,8.29652)
[END]

[POI]
Type=0x2c04
Label=Wasserturm
StreetDesc=Ringstrasse 67
CityName=Ebersol
EndLevel=1
Data0=(46.98104,8.15989)
[END]

[POLYLINE]
Type=0x06
Label=Hauptstrasse
EndLevel=2
DirIndicator=1
Data0=(47.01600,8.32979),(47.01070,8.33030),(47.00414,8.33062),(46.99643,8.33133),(46.98909,8.33223)
[END]

[POI]
Type=0x3002
Label=Spital
CityName=Hochdorf Sued
Phone=+41 41 307 90 60
EndLevel=1
Data0=(46.97316,8.41643)
[END]

[POI]
Type=0x2c04
Label=Wasserturm
CityName=Seewil
EndLevel=1
Data0=(47.02332,8.30168)
[END]

[POLYGON]
Type=0x3c
Label=Baldeggersee
EndLevel=1
Data0=(47.08856,8.23158),(47.08728,8.24009),(47.08424,8.25078),(47.07645,8.25025),(47.06921,8.24696),(47.07045,8.23495),(47.06778,8.22705),(47.07099,8.21922),(47.07633,8.21168),(47.08142,8.22147),(47.08589,8.22438)
Data0=(47.08154,8.23158),(47.07898,8.23476),(47.07620,8.23379),(47.07616,8.22931),(47.07904,8.22810)
[END]

[POI]
Type=0x2c0a
Label=Museum im Bleicherhaus
CityName=Seewil
EndLevel=1
Data0=(47.06365,8.25450)
[END]

[POI]
Type=0x2a00
Label=Alte Post
StreetDesc=Mattenweg 39
CityName=Hochdorf Sued
EndLevel=1
Data0=(46.99298,8.41451)
[END]

[POLYLINE]
Type=0x01
Label=Seestrasse
EndLevel=2
Data0=(47.09643,8.19124),(47.09868,8.18978),(47.10228,8.18691),(47.10534,8.18303),(47.10844,8.17837),(47.11253,8.17372),(47.11637,8.16884)
[END]

