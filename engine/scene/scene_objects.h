// The scene-object table as the frame renderer sees it.
#pragma once

// The per-frame scene-object pass, run once by both paths of the frame renderer.
void DrawSceneObjects();
