// A text picture moving along a keyed path in the camera's space, alpha-blended over what was
// drawn before it. The text views of the show (TextViews.h) differ in the picture and the path.
#pragma once

#include <memory>
#include <string>

#include "Components/demo/demo3d.h"
#include "Components/scene/Anim.h"

class TImageView : public TDemoPart {
 public:
  // Loads the picture, builds its quad (10 units wide, GetScale times that high) and a path
  // that SetupAnimation fills.
  void Init() override;
  // Draws the picture at the path's position for LocalTime. Leaves unit 1 on with the picture,
  // blending (one, zero), depth test and writes on, and the model-view matrix as it was.
  void Draw(bool First) override;

  // Gives Path its channels (x, y, z), mode and keys; the base gives none.
  virtual void SetupAnimation();
  // The picture's file name; the base leaves Name as it is.
  virtual void GetTextureName(std::string& Name);
  // The quad's height in units of its width; 1.
  virtual float GetScale();

  std::unique_ptr<TAnim> Path;
  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dTexture> Texture;
};
