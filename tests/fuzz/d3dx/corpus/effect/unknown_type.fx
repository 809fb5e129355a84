tevora-effect 1
param float5 x
