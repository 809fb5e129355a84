// The character record's frame scales (body_shape.h) reach a model as the
// attach points of its mesh slot; engine start-up installs the hand-over.
#pragma once

// Makes ApplyFrameScales register each frame-scale entry as attach point
// `entry` of the mesh in the slot it names (RegisterMeshAttachPoint).
void InstallFrameScaleAttachPoints();
