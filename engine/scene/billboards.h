// The billboard table's scene pass as the frame renderer sees it.
#pragma once

// Draws the frame's billboards and particles; returns 1.
int RenderScene();
