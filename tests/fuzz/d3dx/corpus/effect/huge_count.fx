tevora-effect 1
param float4 Big[999999999]
