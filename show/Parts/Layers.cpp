// Pictures and fade times of the layers. The pack stores the names in lower case and finds
// them whatever their case.
#include "show/Parts/Layers.h"

void TLoading::GetTextureName(std::string& Name) { Name = "loader.tga"; }
// Negative, so Opacity answers 1 whatever the clock says, and the picture is at full strength on
// its first draw.
float TLoading::GetFadeTime() { return -1.0f; }

void TBgLight::GetTextureName(std::string& Name) { Name = "Light_Backr_layer.tga"; }
// A second shorter than the top layer's: during the rise, at LocalTime 3, this picture is at 1 and
// the top one at 0.75.
float TBgLight::GetFadeTime() { return 3.0f; }

void TFgLight::GetTextureName(std::string& Name) { Name = "Light_top_layer.tga"; }
float TFgLight::GetFadeTime() { return 4.0f; }

void TBgPeace::GetTextureName(std::string& Name) { Name = "peace_backr_layer.tga"; }
float TBgPeace::GetFadeTime() { return 4.0f; }

void TFgPeace::GetTextureName(std::string& Name) { Name = "peace_top_layer.tga"; }
float TFgPeace::GetFadeTime() { return 4.0f; }

void TBgRipping::GetTextureName(std::string& Name) { Name = "Ripping_backr_layer.tga"; }
float TBgRipping::GetFadeTime() { return 4.0f; }

void TFgRipping::GetTextureName(std::string& Name) { Name = "Ripping_top_layer.tga"; }
float TFgRipping::GetFadeTime() { return 4.0f; }

void TBgCred::GetTextureName(std::string& Name) { Name = "credits_greets_Backgr_layer.tga"; }
float TBgCred::GetFadeTime() { return 4.0f; }

void TFgCred::GetTextureName(std::string& Name) { Name = "credits_greets_top_layer.tga"; }
// Rise and fall take 4 seconds each, so an activity window under 8 seconds would cut the rise
// short with a jump.
float TFgCred::GetFadeTime() { return 4.0f; }
