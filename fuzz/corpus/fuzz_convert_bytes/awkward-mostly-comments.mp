[IMG ID]
Name=Awkward
[END-IMG ID]

