// The show's four object parts. Each loads the single mesh of one scene file with ObjLoad
// (ObjLoad.h) and draws it in its file coordinates under a transform driven by its local time:
//   TObjectView   "fenwray_ful1.p3d", a detail texture times a sphere-mapped environment, and a
//                 wireframe copy pushed 10 units out along the normals; along a keyframed path.
//   TObjectView2  "fenwray4.p3d", lit white with the environment; rising and spinning.
//   TObjectView3  "fenwray7.p3d", lit faint purple, untextured, added without depth test.
//   TObjectView4  "fenwray3.p3d", as TObjectView2; sliding along x.
// All four leave lighting off and the model-view matrix as they found it.
#pragma once

#include <memory>

#include "Components/demo/demo3d.h"
#include "Components/scene/Anim.h"

class TObjectView : public TDemoPart {
 public:
  // Loads the mesh, builds its wireframe copy, loads both textures and sets up the path.
  void Init() override;
  // Leaves units 1 and 2 without texture and without coordinate generation, unit 1's combiner
  // at twice texture x previous, unit 2's at texture x previous, point size 2, current colour
  // white and both faces filled.
  void Draw(bool First) override;

  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dObjectBuffer> WireBuffer;  // positions and the mesh's own indices
  TRef<I3dTexture> EnvTexture;
  TRef<I3dTexture> DetailTexture;
  std::unique_ptr<TAnim> Path;  // translation by local time
};

class TObjectView2 : public TDemoPart {
 public:
  void Init() override;
  // Leaves light 1 on with lighting off, unit 1 with the environment and its combiner, the
  // front material white with shininess 40, separate specular on.
  void Draw(bool First) override;

  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dTexture> EnvTexture;
};

class TObjectView3 : public TDemoPart {
 public:
  void Init() override;
  // Leaves light 1 on with lighting off, unit 1 without texture, both faces' material faint
  // purple with front shininess 1, blending (one, zero), depth test and writes on.
  void Draw(bool First) override;

  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
};

class TObjectView4 : public TDemoPart {
 public:
  void Init() override;
  // Leaves the same state as TObjectView2.
  void Draw(bool First) override;

  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dTexture> EnvTexture;
};
