// The object parts on the player: each view, at times of its window, changes the frame just
// where its transform puts the mesh; the textured view's colours and its wireframe copy; the
// faint view's additive drawing through whatever depth is there; the lit views' colours worked
// out from their material, the light and their texture; the state every view leaves; the
// buffers and textures the parts load.
#include "show/Parts/ObjectViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "Components/images/FlexibleLoader.h"
#include "Components/images/TextureImage.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/graphics/Jpeg.h"
#include "show/Parts/Camera.h"
#include "show/Parts/ObjLoad.h"
#include "tests/show/MeshFrames.h"
#include "tests/show/ShowPlayer.h"

namespace {

constexpr long double K = 5.0L / 6.0L;
constexpr float kStart = 2.0f;
constexpr float kLength = 40.0f;
const TRgba kBackdrop{0.25, 0.5, 0.75, 1};

// A pixel is drawn on when it differs by more than this. Nothing may be drawn more than kOuter
// pixels outside the expected box, and the drawing must come within kInner pixels of each of
// its edges: rasterisation rounds, and a thin spike's tip covers no pixel centre.
constexpr int kDrawn = 2;
constexpr double kOuter = 2;
constexpr double kInner = 4;

double Spin(double L, double rate) { return static_cast<double>(static_cast<long double>(L) * K * rate); }

// The textured view's x: eased in and out of the keys at 0 (500), 10 and 20 (100), 30 (500).
double PathX(double L) {
  const double times[4] = {0, 10, 20, 30};
  const double xs[4] = {500, 100, 100, 500};
  for (int k = 0; k < 3; ++k)
    if (L >= times[k] && L <= times[k + 1]) {
      const double s = (L - times[k]) / (times[k + 1] - times[k]);
      return xs[k] + (xs[k + 1] - xs[k]) * (3 * s * s - 2 * s * s * s);
    }
  return 520;
}

using M = TMatrix4d;

M TexturedModel(double L) {
  return M::Translation(PathX(L), -35, -300) * M::Rotation(70, 0, 1, 0) * M::Rotation(Spin(L, 40), 0, 0, 1) *
         M::Rotation(Spin(L, 20), 1, 0, 0);
}
M RisingModel(double L) {
  return M::Translation(-250, 400 - 20 * L, -460) * M::Rotation(70, 0, 1, 0) * M::Rotation(Spin(L, 30), 0, 0, 1) *
         M::Rotation(Spin(L, 50), 0, 1, 0);
}
M FaintModel(double L) {
  return M::Translation(-250, 60 * L - 900, -660) * M::Rotation(70, 0, 1, 0) * M::Rotation(Spin(L, 30), 0, 0, 1) *
         M::Rotation(Spin(L, 50), 0, 1, 0);
}
M SlidingModel(double L) {
  return M::Translation(850 - 80 * L, -100, -460) * M::Rotation(70, 0, 1, 0) * M::Rotation(45, 1, 0, 0) *
         M::Rotation(Spin(L, 30), 0, 0, 1);
}

// The mesh's positions pushed 10 units out along its normals.
std::vector<TPoint3> WireCopy(const TPackMesh& mesh) {
  std::vector<TPoint3> wire;
  for (size_t v = 0; v < mesh.Positions.size(); ++v) {
    const TPoint3& p = mesh.Positions[v];
    const TPoint3& n = mesh.Normals[v];
    wire.push_back({p.X + 10 * n.X, p.Y + 10 * n.Y, p.Z + 10 * n.Z});
  }
  return wire;
}

struct TViewCase {
  const char* Name;
  TRef<IDemoPart> (*Make)();
  const char* File;
  M (*Model)(double L);
  std::vector<double> Times;  // local
  bool Wire;
};

void PrintTo(const TViewCase& view, std::ostream* out) { *out << view.Name; }

const TViewCase kViews[] = {
    {"Textured", TDemoPart::NewPart<TObjectView>, "fenwray_ful1.p3d", TexturedModel, {0, 7, 10, 15, 22}, true},
    {"Rising", TDemoPart::NewPart<TObjectView2>, "fenwray4.p3d", RisingModel, {0, 14, 20, 26}, false},
    {"Faint", TDemoPart::NewPart<TObjectView3>, "fenwray7.p3d", FaintModel, {0, 12, 15, 18}, false},
    {"Sliding", TDemoPart::NewPart<TObjectView4>, "fenwray3.p3d", SlidingModel, {0, 9, 10.5, 12}, false},
};

class ObjectViewsTest : public ShowPlayerTest {
 protected:
  // The camera, then the backdrop over the whole frame.
  TFiller* AddCameraAndBackdrop() {
    Add<TCamera>(0, 0);
    auto* backdrop = Add<TFiller>(0, 0);
    backdrop->Color = kBackdrop;
    return backdrop;
  }

  TWindowBox Expected(const std::vector<TPoint3>& positions, const std::vector<uint32_t>& indices,
                      const M& model) const {
    return VisibleBox(positions, indices, CameraTimes(model, width_, height_), width_, height_);
  }

  // Runs the frames at the local times of a part added at kStart, and first one before it.
  std::vector<TShot> ShotsWithout(const std::vector<double>& localTimes) {
    std::vector<double> times = {kStart - 1.0};
    for (double L : localTimes) times.push_back(kStart + L);
    TFrameProbe* probe = RunThrough(times);
    EXPECT_EQ(probe->Shots.size(), times.size());
    return probe->Shots;
  }
};

class ObjectViewDrawTest : public ObjectViewsTest, public testing::WithParamInterface<TViewCase> {};

TEST_P(ObjectViewDrawTest, EachFrameDiffersFromTheFrameWithoutTheViewJustWhereTheMeshIs) {
  const TViewCase& view = GetParam();
  const TPackMesh mesh(view.File);
  AddCameraAndBackdrop();
  player_->AddPart(view.Make(), kStart, kStart + kLength);
  const std::vector<TShot> shots = ShotsWithout(view.Times);
  ASSERT_EQ(shots.size(), view.Times.size() + 1);
  const TFramePixels& without = shots[0].Frame;
  EXPECT_TRUE(FrameMatches(without, [](int, int) { return kBackdrop; }, 1));

  int seen = 0;
  for (size_t i = 1; i < shots.size(); ++i) {
    const double L = shots[i].Time - kStart;
    SCOPED_TRACE(L);
    TWindowBox expected = Expected(mesh.Positions, mesh.Indices, view.Model(L));
    if (view.Wire) expected.Include(Expected(WireCopy(mesh), mesh.Indices, view.Model(L)));
    seen += expected.Empty ? 0 : 1;
    EXPECT_TRUE(BoxMatches(DifferenceBox(shots[i].Frame, without, kDrawn), expected, kOuter, kInner));
    ExpectCameraMatrices(shots[i], width_, height_);  // the view restored the model-view
  }
  EXPECT_GE(seen, 2) << "the times should show the mesh in the window";
}

INSTANTIATE_TEST_SUITE_P(Views, ObjectViewDrawTest, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<TViewCase>& param) { return std::string(param.param.Name); });

// A 2D texture of 8 x 8 texels of one colour, made by the test.
TRef<I3dTexture> PlainTexture(I3dDevice& device, const uint8_t (&rgb)[3]) {
  TRef<I3dImage> image(new T3dImage);
  image->Init(nullptr, 8, 8, 1, fdtByte, ffRGB);
  auto* texels = static_cast<uint8_t*>(image->GetData());
  for (int i = 0; i < 64 * 3; ++i) texels[i] = rgb[i % 3];
  TRef<I3dTexture> texture;
  device.CreateImageTexture(TRef<IFlexibleImage>(image), texture);
  texture->Load();
  return texture;
}

// A JPEG picture of the pack, decoded by the test.
std::unique_ptr<TJPEGImage> PackJpeg(const std::string& name) {
  TFlexibleStream stream(name);
  auto jpeg = std::make_unique<TJPEGImage>();
  jpeg->LoadFromStream(stream);
  return jpeg;
}

bool Near(const uint8_t* pixel, const TRgba& c, int tolerance) {
  const double want[3] = {c.R * 255, c.G * 255, c.B * 255};
  for (int i = 0; i < 3; ++i)
    if (std::abs(pixel[i] - want[i]) > tolerance) return false;
  return true;
}

TEST_F(ObjectViewsTest, TheTexturedViewIsTwiceTheDetailTimesTheEnvironmentWithWhiteLinesBeyondIt) {
  // Plain textures in place of the pack's, so that every pixel of the solid has one colour.
  const uint8_t detail[3] = {89, 51, 26}, environment[3] = {204, 153, 230};
  double colour[3];
  for (int c = 0; c < 3; ++c) colour[c] = std::min(1.0, 2 * detail[c] / 255.0) * environment[c] / 255.0;
  const TRgba solid{colour[0], colour[1], colour[2], 1};
  const TRgba white{1, 1, 1, 1};
  const TPackMesh mesh("fenwray_ful1.p3d");

  AddCameraAndBackdrop();
  auto* view = Add<TObjectView>(kStart, kStart + kLength);
  I3dDevice& device = *player_->GetDevice();
  view->DetailTexture = PlainTexture(device, detail);
  view->EnvTexture = PlainTexture(device, environment);
  const std::vector<TShot> shots = ShotsWithout({10.0, 16.5});
  ASSERT_EQ(shots.size(), 3u);
  for (size_t i = 1; i < shots.size(); ++i) {
    const double L = shots[i].Time - kStart;
    SCOPED_TRACE(L);
    const TWindowBox solidBox = Expected(mesh.Positions, mesh.Indices, TexturedModel(L));
    const TFramePixels& frame = shots[i].Frame;
    int solidPixels = 0, linesBeyond = 0, other = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (!PixelDiffers(frame, shots[0].Frame, x, y, kDrawn)) continue;
        const uint8_t* p = frame.At(x, y);
        if (Near(p, solid, 3)) {
          ++solidPixels;
        } else if (Near(p, white, 3)) {
          if (!solidBox.Holds(x + 0.5, y + 0.5, kOuter)) ++linesBeyond;
        } else {
          ++other;
        }
      }
    EXPECT_GT(solidPixels, 0);
    EXPECT_GT(linesBeyond, 0);
    EXPECT_EQ(other, 0);
  }
}

TEST_F(ObjectViewsTest, TheFaintViewAddsItsColourThroughWhateverDepthIsThere) {
  AddCameraAndBackdrop()->Depth = 0;  // everything already nearest
  Add<TObjectView3>(kStart, kStart + kLength);
  const std::vector<TShot> shots = ShotsWithout({15.0});
  ASSERT_EQ(shots.size(), 2u);
  const TFramePixels& frame = shots[1].Frame;
  const TFramePixels& without = shots[0].Frame;
  int brighter = 0, darker = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const uint8_t* p = frame.At(x, y);
      const uint8_t* q = without.At(x, y);
      bool up = false;
      for (int c = 0; c < 3; ++c) {
        up = up || p[c] > q[c] + 1;
        darker += p[c] + 1 < q[c] ? 1 : 0;
      }
      brighter += up ? 1 : 0;
    }
  EXPECT_GT(brighter, 0);
  EXPECT_EQ(darker, 0);
}

// Squares facing the camera 10 units in front of it, each with a normal of its own at all four
// corners; centres and normals in eye space. GL's first light shines from the viewer along -z
// and the viewer counts as far away, so n.L = n.H = n_z and each square has one colour.
struct TFacet {
  double X, Y;
  TPoint3 Normal;
};

TPoint3 Tilted(double nz, double towards) {
  const double side = std::sqrt(1 - nz * nz);
  return {side * std::cos(towards), side * std::sin(towards), nz};
}

const TFacet kFacets[] = {
    {-2.5, 1.25, Tilted(0.99, 0.3)}, {0, 1.25, Tilted(0.95, 2.0)},  {2.5, 1.25, Tilted(0.85, -1.0)},
    {-2.5, -1.25, Tilted(0.6, 4.0)}, {0, -1.25, Tilted(0.3, 1.0)}, {2.5, -1.25, Tilted(-0.4, 0.5)},
};
constexpr double kFacetHalf = 1.0;
constexpr double kFacetDepth = -10.0;

// A mesh of the facets for a part whose own transform is model: positions and normals taken
// back through the camera and model into the part's coordinates.
void BuildFacetMesh(I3dDevice& device, const M& model, TRef<I3dObjectBuffer>& buffer, TRef<I3dFaceList>& faces) {
  const M back = model.RigidInverse() * M::Translation(0, 0, 9);
  const int32_t vertices = 4 * static_cast<int32_t>(std::size(kFacets));
  device.CreateObjectBuffer(0, buffer);
  TRef<I3dVertexBuffer> positions, normals;
  TRef<I3dIndexBuffer> indices;
  buffer->CreateVertexBuffer(vertices, 1, 2, nullptr, positions);
  buffer->CreateVertexBuffer(vertices, 1, 2, nullptr, normals);
  buffer->CreateIndexBuffer(vertices / 4 * 6, nullptr, indices);
  auto* p = static_cast<float*>(positions->GetMemory());
  auto* n = static_cast<float*>(normals->GetMemory());
  auto* index = static_cast<uint32_t*>(indices->GetMemory());
  uint32_t v = 0;
  for (const TFacet& f : kFacets) {
    // Counter-clockwise as the camera sees it: front faces.
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      const TPoint3 at = back.Apply({f.X + corner[0] * kFacetHalf, f.Y + corner[1] * kFacetHalf, kFacetDepth});
      const TPoint3 normal = back.Turn(f.Normal);
      for (double c : {at.X, at.Y, at.Z}) *p++ = static_cast<float>(c);
      for (double c : {normal.X, normal.Y, normal.Z}) *n++ = static_cast<float>(c);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) *index++ = v + i;
    v += 4;
  }
  faces = TRef<I3dFaceList>(new T3dFaceList);
  faces->AddPrimitives(0, vertices / 4 * 6, ptTriangles, 0);
  buffer->UpdateBuffers();
}

// A lit view's look: its material, the texture on unit 1, how it meets the frame.
struct TLitCase {
  const char* Name;
  TRef<IDemoPart> (*Make)();
  M (*Model)(double L);
  TRgba Material;  // diffuse and specular
  double Shininess;
  bool Textured;   // the environment on unit 1, here a texture of one colour made by the test
  bool Additive;   // added to the frame
};

// What the fixed-function pipeline makes of a facet: the default ambient (0.2 of the scene
// times the material's default 0.2) plus the diffuse colour times n.L, clamped, times the
// texture; then the separate specular colour times (n.H)^shininess added.
TRgba LitColour(const TLitCase& view, const TPoint3& normal, const TRgba& texture, const TRgba& under) {
  const double facing = std::max(normal.Z, 0.0);
  const double highlight = facing > 0 ? std::pow(normal.Z, view.Shininess) : 0.0;
  const auto channel = [&](double material, double texel, double below) {
    const double primary = std::min(1.0, 0.04 + material * facing);
    const double lit = std::min(1.0, primary * (view.Textured ? texel : 1.0) + std::min(1.0, material * highlight));
    return view.Additive ? std::min(1.0, below + lit) : lit;
  };
  return {channel(view.Material.R, texture.R, under.R), channel(view.Material.G, texture.G, under.G),
          channel(view.Material.B, texture.B, under.B), 1};
}

TEST_F(ObjectViewsTest, EachLitViewsFacetsTakeTheColourItsMaterialAndTextureGive) {
  const TLitCase views[] = {
      {"TObjectView2", TDemoPart::NewPart<TObjectView2>, RisingModel, {1, 1, 1, 1}, 40, true, false},
      {"TObjectView4", TDemoPart::NewPart<TObjectView4>, SlidingModel, {1, 1, 1, 1}, 40, true, false},
      {"TObjectView3", TDemoPart::NewPart<TObjectView3>, FaintModel, {0.03, 0.01, 0.04, 1}, 1, false, true},
  };
  const uint8_t environment[3] = {204, 153, 102};
  const TRgba texture{environment[0] / 255.0, environment[1] / 255.0, environment[2] / 255.0, 1};
  constexpr double kWindow = 10, kLocal = 5;

  AddCameraAndBackdrop();
  I3dDevice& device = *player_->GetDevice();
  std::vector<double> times;
  for (size_t i = 0; i < std::size(views); ++i) {
    const TLitCase& view = views[i];
    const double start = kStart + kWindow * static_cast<double>(i);
    const TRef<IDemoPart> part = view.Make();
    player_->AddPart(part, static_cast<float>(start), static_cast<float>(start + kWindow));
    const M model = view.Model(kLocal);
    if (auto* rising = dynamic_cast<TObjectView2*>(part.Get())) {
      BuildFacetMesh(device, model, rising->ObjectBuffer, rising->FaceList);
      rising->EnvTexture = PlainTexture(device, environment);
    } else if (auto* sliding = dynamic_cast<TObjectView4*>(part.Get())) {
      BuildFacetMesh(device, model, sliding->ObjectBuffer, sliding->FaceList);
      sliding->EnvTexture = PlainTexture(device, environment);
    } else if (auto* faint = dynamic_cast<TObjectView3*>(part.Get())) {
      BuildFacetMesh(device, model, faint->ObjectBuffer, faint->FaceList);
    }
    times.push_back(start + kLocal);
  }
  TFrameProbe* probe = RunThrough(times);
  ASSERT_EQ(probe->Shots.size(), std::size(views));

  const M projection = M::Perspective(60, static_cast<double>(width_) / height_, 0.1, 1000);
  for (size_t i = 0; i < std::size(views); ++i) {
    const TLitCase& view = views[i];
    SCOPED_TRACE(view.Name);
    // Inside a facet, two pixels in from its edges, its colour; beyond its edges by two pixels
    // the backdrop; the edges themselves are not compared.
    const auto expected = [&](int x, int y) -> std::optional<TRgba> {
      const double px = x + 0.5, py = y + 0.5;
      bool nearEdge = false;
      for (const TFacet& f : kFacets) {
        double x0, y0, x1, y1;
        ToWindow(projection, {f.X - kFacetHalf, f.Y - kFacetHalf, kFacetDepth}, width_, height_, x0, y0);
        ToWindow(projection, {f.X + kFacetHalf, f.Y + kFacetHalf, kFacetDepth}, width_, height_, x1, y1);
        if (px > x0 + 2 && px < x1 - 2 && py > y0 + 2 && py < y1 - 2)
          return LitColour(view, f.Normal, texture, kBackdrop);
        nearEdge = nearEdge || (px > x0 - 2 && px < x1 + 2 && py > y0 - 2 && py < y1 + 2);
      }
      if (nearEdge) return std::nullopt;
      return kBackdrop;
    };
    EXPECT_TRUE(FrameMatchesWhereKnown(probe->Shots[i].Frame, expected, 3, width_ * height_ / 2));
  }
}

// The state a view leaves for the parts after it.
struct TLeftState {
  GLint Lighting, DepthTest, DepthMask, BlendSource, BlendDestination;
  GLint PolygonMode[2];
  GLint TexGen[2][2];  // units 1 and 2, S and T
  float ModelView[16];
};

TLeftState ReadLeftState() {
  using namespace newOpenGL;
  TLeftState s{};
  glGetIntegerv(GL_LIGHTING, &s.Lighting);
  glGetIntegerv(GL_DEPTH_TEST, &s.DepthTest);
  glGetIntegerv(GL_DEPTH_WRITEMASK, &s.DepthMask);
  glGetIntegerv(GL_BLEND_SRC, &s.BlendSource);
  glGetIntegerv(GL_BLEND_DST, &s.BlendDestination);
  glGetIntegerv(GL_POLYGON_MODE, s.PolygonMode);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.ModelView);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  for (int unit = 0; unit < 2; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glGetIntegerv(GL_TEXTURE_GEN_S, &s.TexGen[unit][0]);
    glGetIntegerv(GL_TEXTURE_GEN_T, &s.TexGen[unit][1]);
  }
  glActiveTextureARB(active);
  return s;
}

TEST_F(ObjectViewsTest, EveryViewLeavesLightingOffBothFacesFilledAndTheCameraAsItWas) {
  const TRef<TCamera> camera = Attach<TCamera>(0, 0);
  for (const TViewCase& view : kViews) {
    SCOPED_TRACE(view.Name);
    const TRef<IDemoPart> part = view.Make();
    part->SetDevice(player_);
    part->SetStartTime(0);
    part->SetEndTime(kLength);
    part->Init();
    camera->Draw(true);
    float before[16];
    newOpenGL::glGetFloatv(GL_MODELVIEW_MATRIX, before);
    part->Draw(false);

    const TLeftState s = ReadLeftState();
    EXPECT_EQ(s.Lighting, GL_FALSE);
    EXPECT_EQ(s.PolygonMode[0], GL_FILL);
    EXPECT_EQ(s.PolygonMode[1], GL_FILL);
    EXPECT_EQ(s.DepthTest, GL_TRUE);
    EXPECT_EQ(s.DepthMask, GL_TRUE);
    EXPECT_EQ(s.BlendSource, GL_ONE);
    EXPECT_EQ(s.BlendDestination, GL_ZERO);
    for (const auto& unit : s.TexGen) {
      EXPECT_EQ(unit[0], GL_FALSE);
      EXPECT_EQ(unit[1], GL_FALSE);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.ModelView[i], before[i]) << i;
  }
}

TEST_F(ObjectViewsTest, TheWireCopyStandsTenUnitsOutAlongTheNormalsOnTheMeshsOwnIndices) {
  const TPackMesh mesh("fenwray_ful1.p3d");
  auto* view = Add<TObjectView>(0, kLength);
  ASSERT_EQ(mesh.Flags, 0x4Au);
  EXPECT_EQ(view->ObjectBuffer.Get(), SharedObjectBuffer.Get());
  EXPECT_EQ(view->ObjectBuffer->GetVertexBuffers()->Count(), 3);

  ASSERT_EQ(view->WireBuffer->GetVertexBuffers()->Count(), 1);
  const TRef<I3dVertexBuffer> wire = view->WireBuffer->GetVertexBuffers()->GetItem(0);
  const std::vector<TPoint3> expected = WireCopy(mesh);
  ASSERT_EQ(wire->GetCount(), static_cast<int32_t>(expected.size()));
  for (size_t v = 0; v < expected.size(); ++v) {
    const auto* p = static_cast<const float*>(wire->GetData()) + v * 3;
    EXPECT_NEAR(p[0], expected[v].X, 1e-4) << v;
    EXPECT_NEAR(p[1], expected[v].Y, 1e-4) << v;
    EXPECT_NEAR(p[2], expected[v].Z, 1e-4) << v;
  }

  ASSERT_EQ(view->WireBuffer->GetIndexBuffers()->Count(), 1);
  const TRef<I3dIndexBuffer> indices = view->WireBuffer->GetIndexBuffers()->GetItem(0);
  EXPECT_EQ(indices->GetData(), view->ObjectBuffer->GetIndexBuffers()->GetItem(0)->GetData());
  ASSERT_EQ(indices->GetCount(), static_cast<int32_t>(mesh.Indices.size()));
  const auto* index = static_cast<const uint32_t*>(indices->GetData());
  EXPECT_EQ(std::vector<uint32_t>(index, index + mesh.Indices.size()), mesh.Indices);

  const T3dTextureSize detail = view->DetailTexture->GetSize(0);
  const TPackPicture detailPicture("mf.tga");
  EXPECT_EQ(detail.Width, detailPicture.Width);
  EXPECT_EQ(detail.Height, detailPicture.Height);
  const std::unique_ptr<TJPEGImage> environment = PackJpeg("enviroment02.jpg");
  EXPECT_EQ(view->EnvTexture->GetSize(0).Width, environment->GetWidth());
  EXPECT_EQ(view->EnvTexture->GetSize(0).Height, environment->GetHeight());
}

TEST_F(ObjectViewsTest, TheTexturedViewsPathEasesBetweenItsKeys) {
  auto* view = Add<TObjectView>(0, kLength);
  struct Case {
    double L, x;
  };
  for (const Case c : {Case{0, 500}, Case{5, 300}, Case{10, 100}, Case{15, 100}, Case{25, 300}, Case{30, 500}}) {
    SCOPED_TRACE(c.L);
    ASSERT_TRUE(view->Path->Evaluate(c.L));
    EXPECT_NEAR(view->Path->Output[0].Value, c.x, 1e-3);
    EXPECT_NEAR(view->Path->Output[1].Value, -35, 1e-6);
    EXPECT_NEAR(view->Path->Output[2].Value, -300, 1e-6);
  }
}

TEST_F(ObjectViewsTest, EachPartKeepsTheMeshOfItsOwnFile) {
  auto* rising = Add<TObjectView2>(0, kLength);
  auto* sliding = Add<TObjectView4>(0, kLength);
  auto* faint = Add<TObjectView3>(0, kLength);
  const struct {
    TRef<I3dObjectBuffer> buffer;
    TRef<I3dFaceList> faces;
    const char* file;
  } parts[] = {{rising->ObjectBuffer, rising->FaceList, "fenwray4.p3d"},
               {sliding->ObjectBuffer, sliding->FaceList, "fenwray3.p3d"},
               {faint->ObjectBuffer, faint->FaceList, "fenwray7.p3d"}};
  EXPECT_EQ(SharedObjectBuffer.Get(), faint->ObjectBuffer.Get());
  EXPECT_NE(rising->ObjectBuffer.Get(), sliding->ObjectBuffer.Get());
  EXPECT_NE(rising->FaceList.Get(), sliding->FaceList.Get());
  for (const auto& part : parts) {
    SCOPED_TRACE(part.file);
    const TPackMesh mesh(part.file);
    ASSERT_EQ(part.buffer->GetVertexBuffers()->Count(), 2);
    const TRef<I3dVertexBuffer> positions = part.buffer->GetVertexBuffers()->GetItem(0);
    ASSERT_EQ(positions->GetCount(), static_cast<int32_t>(mesh.Positions.size()));
    const auto* first = static_cast<const float*>(positions->GetData());
    EXPECT_EQ(first[0], mesh.Positions[0].X);
    EXPECT_EQ(first[1], mesh.Positions[0].Y);
    EXPECT_EQ(first[2], mesh.Positions[0].Z);
    ASSERT_EQ(part.faces->GetCount(), 1);
    EXPECT_EQ(static_cast<const T3dFace*>(part.faces->GetItem(0))->Count, static_cast<int32_t>(mesh.Indices.size()));
  }
  EXPECT_GT(rising->EnvTexture->GetSize(0).Width, 0);
  EXPECT_GT(sliding->EnvTexture->GetSize(0).Width, 0);
}

}  // namespace
