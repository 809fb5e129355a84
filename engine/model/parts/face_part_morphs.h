// The face of a character assembled from parts, once per frame: each face
// part cross-fades from its previous expression to the current one, the eyes
// follow the camera when asked, and the scene operations blend lip-sync
// mouth shapes. The shapes are the character's morph targets (morph_table.h);
// the containers they move are named by the worn part's record (and, for the
// gaze, by the character's eye look record).
#pragma once

#include <cstdint>

class FacePartState;

// The frames, in order of preference, whose pose the gaze starts from.
inline constexpr const char* kGazeHeadFrames[] = {
    "DanceBiped_kao_spot_Root", "DanceBiped_eyeline", "Frame_eyeline",    "DanceBiped_HeadEndEffector",
    "DanceBiped_HeadEnd",       "DanceBiped_HeadRoot", "DanceBiped_HeadEffector", "DanceBiped_Neck",
    "DanceBiped_Head",          "DanceBiped_HeadEndRoot"};

// For every face category the instance carries (instance flag bit of the
// category), in the order 29, 3, 5, 6, 4, 30: the worn part's mesh shows the
// blend of the previous and the current expression at the transition weight,
// the eye look part follows the eye's blend (and its gaze in the character
// and costume editors, and while the dance editor plays), and the weight grows by 0.2 until it reaches 1, when the
// previous expression becomes the current.
void UpdateFacePartCrossFades(int slot, int character, bool gazeRequest);

// The eye look of one frame: the eye look part between the previous and the
// current eye shape at the eye's transition weight; with the gaze request,
// also turned towards the camera from the head frame's pose, the yaw and pitch
// closing in on their targets in steps of 0.1, 0.2, 0.4, 0.8 of them. Nothing
// at all with the request when the mesh has none of the head frames.
void UpdateHeadAndEyeLookAt(int character, int slot, int database, FacePartState& state, bool gazeRequest);

// True while the character's gaze is still closing in on its target: the
// frames that follow move the eyes further, and a caller that draws only when
// something changes must keep drawing until this is false. False for a
// character slot without a record.
bool GazeOnItsWay(int character);

// Blends four mouth shapes (morph target numbers of the mouth part; an absent
// one takes target 0): 1 and 2 by w1, 3 and 4 by w2, the two results by w3.
void UpdateLipSyncMouth(int character, int slot, int database, int mouthPart, int shape1, int shape2, int shape3,
                        int shape4, double w1, double w2, double w3);
