#include "engine/graphics/main_effect.h"

int MainEffect::s_technique = kUnboundTechnique;

void MainEffect::SetTechnique(int index) { s_technique = index; }

int MainEffect::GetTechnique() { return s_technique; }
