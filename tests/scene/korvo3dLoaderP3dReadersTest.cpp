// The standard chunk readers on files written by the p3d writer: where each payload field
// lands in the scene objects and the loader's lists, the mesh's merged vertices and faces, the
// controller's keys, and the file faults the readers refuse or pass over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "Components/scene/Anim.h"
#include "Components/scene/korvo3dLoaderP3dReaders.h"
#include "assets/p3d/P3dWriter.h"
#include "platform/rtl/Exceptions.h"
#include "tests/scene/P3dTestSupport.h"
#include "tests/support/Raises.h"

namespace {

// The seven floats are a position of three zeros followed by a quaternion in X, Y, Z, W order,
// here the one with no turn. Because the mesh reader moves vertices by minus the pivot position, a
// mesh written with this pivot keeps its positions exactly as given.
constexpr float kNoPivot[7] = {0, 0, 0, 0, 0, 0, 1};

// The type is chosen by the caller, so it must match what the reader files in that list. The tests
// use the returned pointer only while the loader that filled the list is still alive.
template <class T>
T* Item(const TList& list, int32_t index) {
  return list.Get<T>(index);
}

// EXPECT_FLOAT_EQ tolerates a few units in the last place, which leaves room for colours the
// readers compute, such as 0.9 times 0.5 compared with 0.45. A failing channel does not stop the
// checks of the others.
void ExpectColor(const TColor4f& c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.R, r);
  EXPECT_FLOAT_EQ(c.G, g);
  EXPECT_FLOAT_EQ(c.B, b);
  EXPECT_FLOAT_EQ(c.A, a);
}

// GetItem hands out an untyped pointer into the face list. The record is copied out, so the result
// does not depend on the list staying unchanged.
T3dFace FaceAt(Tk3dObject& mesh, int32_t k) { return *static_cast<const T3dFace*>(mesh.FaceList->GetItem(k)); }

// ---------------------------------------------------------------------------------------------
// Scene information, nodes, helpers, cameras

TEST(SceneReader, FramesAndTheTwoColoursInSwappedOrder) {
  const float first[3] = {0.1f, 0.2f, 0.3f};
  const float second[3] = {0.4f, 0.5f, 0.6f};
  p3d::P3dWriter w;
  p3d::WriteScene(w, 0, 100, 30, 160, first, second);
  // The second chunk gives the two colours in the opposite order and uses other frame numbers, so
  // the checks below can tell the two scene objects apart.
  p3d::WriteScene(w, 5, 6, 7, 8, second, first);
  TStandardLoader loader;
  LoadBytes(loader, w.Data());
  ASSERT_NE(loader.SceneInfo, nullptr);
  // With two scene chunks the loader's SceneInfo is the object of the later one. The earlier
  // object is not lost: it is still reachable through its own entry in Objects.
  EXPECT_EQ(loader.SceneInfo, loader.Objects.Get<Tp3dLoadObject>(1)->SceneObject.get());
  const auto* earlier = static_cast<Tk3dSceneInfo*>(loader.Objects.Get<Tp3dLoadObject>(0)->SceneObject.get());
  EXPECT_EQ(earlier->StartFrame, 0);
  EXPECT_EQ(earlier->EndFrame, 100);
  EXPECT_EQ(earlier->FrameRate, 30);
  EXPECT_EQ(earlier->TicksPerFrame, 160);
  // The colour written first lands in Color2 and the one written second in Color1. The file holds
  // three floats for each, and the fourth channel comes out as zero.
  ExpectColor(earlier->Color2, 0.1f, 0.2f, 0.3f, 0);
  ExpectColor(earlier->Color1, 0.4f, 0.5f, 0.6f, 0);
  EXPECT_EQ(loader.SceneInfo->StartFrame, 5);
  ExpectColor(loader.SceneInfo->Color2, 0.4f, 0.5f, 0.6f, 0);
}

// The unnamed node carries one number, which becomes both ID and LinkID. In the named version a
// link of -1 is replaced by the node's own ID, so node 4 links to 4, while an explicit link such
// as 9 is kept.
TEST(NodeReaders, PositionRotationAndIdsOfBothVersions) {
  const float position[3] = {1, 2, 3};
  const float turn[4] = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};  // 90 degrees about Z
  const float identity[4] = {0, 0, 0, 1};
  const float scale[3] = {2, 2, 2};
  p3d::P3dWriter w;
  p3d::WriteUnnamedNode(w, 7, position, turn, scale);
  p3d::WriteNode(w, 4, 0, -1, "linked to itself", position, identity, scale);
  p3d::WriteNode(w, 5, 3, 9, "linked", position, identity, scale);
  TStandardLoader loader;
  LoadBytes(loader, w.Data());
  ASSERT_EQ(loader.PRSs.Count(), 3);

  const auto* v1 = Item<Tk3dPRS>(loader.PRSs, 0);
  EXPECT_EQ(v1->ID, 7);
  EXPECT_EQ(v1->LinkID, 7);
  EXPECT_EQ(v1->Name, "");
  EXPECT_FLOAT_EQ(v1->Position.Z, 3);
  // The scene object holds an axis and an angle in degrees instead of the quaternion. W is the
  // cosine of half the angle: sqrt(0.5) gives a half angle of 45 degrees, so 90 in all, about an
  // axis of Z 1.
  EXPECT_NEAR(v1->Rotation.Angle, 90, 1e-4);
  EXPECT_NEAR(v1->Rotation.Z, 1, 1e-6);
  const auto* reader = dynamic_cast<Tp3dPRS*>(loader.Objects.Get<Tp3dLoadObject>(0));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ID, 7);
  // The load object keeps the quaternion as it was read, so the raw W can be checked beside the
  // converted angle in the scene object.
  EXPECT_FLOAT_EQ(reader->Rotation.W, std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(reader->Position.Y, 2);

  const auto* self = Item<Tk3dPRS>(loader.PRSs, 1);
  EXPECT_EQ(self->ID, 4);
  EXPECT_EQ(self->LinkID, 4);
  EXPECT_EQ(self->Name, "linked to itself");
  EXPECT_FLOAT_EQ(self->Rotation.Angle, 0);
  // A quaternion without a turn has no axis of its own. The conversion gives X as the axis with
  // angle 0, and so avoids an axis of zero length.
  EXPECT_FLOAT_EQ(self->Rotation.X, 1);
  const auto* linked = Item<Tk3dPRS>(loader.PRSs, 2);
  EXPECT_EQ(linked->ParentID, 3);
  EXPECT_EQ(linked->LinkID, 9);
  EXPECT_FLOAT_EQ(linked->Position.X, 1);
}

TEST(NamedPrefix, TheNameEndsAtItsLengthOrItsFirstZeroByte) {
  struct Case {
    std::string name;
    // The length 5 is passed explicitly because a std::string built from the bare literal would
    // stop at the zero byte, and the bytes after it would never reach the file.
    std::string expected;
  } cases[] = {{"", ""}, {"Box01", "Box01"}, {std::string("ab\0cd", 5), "ab"}};
  for (const Case& c : cases) {
    p3d::P3dWriter w;
    p3d::WriteHelper(w, 2, 1, -1, c.name);
    TStandardLoader loader;
    // The result must equal the file size, so all five bytes of the third name are consumed
    // although only "ab" is kept. If reading stopped at the zero byte, the fields after the name
    // would start at the wrong place.
    EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
    ASSERT_EQ(loader.Geoms.Count(), 1);
    const auto* helper = Item<Tk3dHelper>(loader.Geoms, 0);
    EXPECT_EQ(helper->Name, c.expected);
    EXPECT_EQ(helper->ID, 2);
    EXPECT_EQ(helper->ParentID, 1);
    // A helper keeps a link of -1 as it is, unlike a named node, where -1 is replaced by the
    // node's own ID.
    EXPECT_EQ(helper->LinkID, -1);
  }
}

TEST(NamedPrefix, ANegativeOrTooLongNameLengthIsAReadError) {
  // Only four name bytes follow. -1 is below any valid length, 1000 runs past the end of the file,
  // and 0x7FFFFFFF would overflow a signed 32-bit sum with any position above zero.
  for (int32_t length : {-1, 1000, 0x7FFFFFFF}) {
    p3d::P3dWriter w;
    // The prefix is written field by field because WriteHelper takes only the name and offers no
    // way to state a length that disagrees with it.
    w.BeginChunk(kP3dHLPR, 0x101);
    w.Int(1);
    w.Int(0);
    w.Int(-1);
    w.Int(length);
    w.Bytes("name");
    w.EndChunk();
    TStandardLoader loader;
    EXPECT_THROW(LoadBytes(loader, w.Data()), EReadError) << length;
    // A helper whose prefix fails to read must not show up in Geoms, so code walking that list
    // never meets a half-filled object.
    EXPECT_EQ(loader.Geoms.Count(), 0);
  }
}

TEST(CameraReader, FieldOfViewPlanesAndTheFixedSettings) {
  struct Case {
    // The near plane has a lower limit of 0.001: 0 and 0.0005 are both raised to it, while 0.5
    // passes unchanged. A perspective projection needs a near distance above zero.
    float nearPlane, expected;
  } cases[] = {{0, 0.001f}, {0.0005f, 0.001f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    p3d::P3dWriter w;
    p3d::WriteCamera(w, 3, 0, -1, "Camera01", 45, 500, c.nearPlane);
    TStandardLoader loader;
    EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
    ASSERT_EQ(loader.Cameras.Count(), 1);
    const auto* camera = Item<Tk3dCamera>(loader.Cameras, 0);
    EXPECT_EQ(camera->Name, "Camera01");
    EXPECT_FLOAT_EQ(camera->FieldOfView, 45);
    EXPECT_FLOAT_EQ(camera->Far, 500);
    EXPECT_FLOAT_EQ(camera->Near, c.expected);
    // The writer is given no values for the aspect or the up vector, so these checks pin what the
    // reader sets by itself: automatic aspect, a starting aspect of 1 and Z as the up direction.
    EXPECT_TRUE(camera->AutoAspect);
    EXPECT_FLOAT_EQ(camera->Up.Z, 1);
    EXPECT_FLOAT_EQ(camera->Up.X, 0);
    EXPECT_FLOAT_EQ(camera->Aspect, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Lights

TEST(LightReader, KindsAndColoursAsTheFlagsSay) {
  // The three channels differ, so a mixed-up order would show. The multiplier of 2 pushes blue
  // above 1, which shows whether the product is clamped.
  p3d::Light point;
  point.Color[0] = 0.5f;
  point.Color[1] = 0.25f;
  point.Color[2] = 1;
  point.Multiplier = 2;
  point.SpecularOn = 0;
  p3d::Light sun;
  sun.Directional = 1;
  sun.DiffuseOn = 0;
  p3d::Light spot;
  spot.Spot = 1;
  spot.ConeAngle = 64;
  p3d::Light narrow;  // where the cutoff and the exponent differ
  narrow.Spot = 1;
  narrow.ConeAngle = 16;
  p3d::P3dWriter w;
  p3d::WriteLight(w, 1, 0, -1, "point", point);
  p3d::WriteLight(w, 2, 0, -1, "sun", sun);
  p3d::WriteLight(w, 3, 0, -1, "spot", spot);
  p3d::WriteLight(w, 4, 0, -1, "narrow", narrow);
  TStandardLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  ASSERT_EQ(loader.Lights.Count(), 4);

  const auto* p = Item<Tk3dLight>(loader.Lights, 0);
  // Each channel is the colour times the multiplier: 0.5 * 2 = 1, 0.25 * 2 = 0.5 and 1 * 2 = 2.
  // The last one is stored as 2, so values above 1 are not cut off.
  ExpectColor(p->Diffuse, 1, 0.5f, 2, 0);
  // Switching specular off makes that term black and leaves diffuse alone. The sun below has the
  // opposite setting, with diffuse black and specular still white.
  ExpectColor(p->Specular, 0, 0, 0, 0);
  ExpectColor(p->Ambient, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(p->Position.W, 1);
  EXPECT_FLOAT_EQ(p->Position.Z, 0);
  EXPECT_FALSE(p->IsSpot);
  EXPECT_FLOAT_EQ(p->SpotCutoff, 0);

  const auto* s = Item<Tk3dLight>(loader.Lights, 1);
  // A directional light has W 0, which makes Position a direction, here along Z. The point light
  // above has W 1 and sits at the origin of its node.
  EXPECT_FLOAT_EQ(s->Position.Z, 1);
  EXPECT_FLOAT_EQ(s->Position.W, 0);
  ExpectColor(s->Diffuse, 0, 0, 0, 0);
  ExpectColor(s->Specular, 1, 1, 1, 0);

  const auto* c = Item<Tk3dLight>(loader.Lights, 2);
  EXPECT_TRUE(c->IsSpot);
  // The cutoff is half the cone angle, 64 / 2 = 32 here and 16 / 2 = 8 for the narrow spot. In
  // this light the exponent is also 32, so a swap of the two fields would only show in the narrow
  // one.
  EXPECT_FLOAT_EQ(c->SpotCutoff, 32);
  EXPECT_FLOAT_EQ(c->SpotExponent, 32);
  EXPECT_FLOAT_EQ(c->SpotDirection.Z, -1);
  EXPECT_EQ(c->Name, "spot");

  const auto* n = Item<Tk3dLight>(loader.Lights, 3);
  EXPECT_TRUE(n->IsSpot);
  EXPECT_FLOAT_EQ(n->SpotCutoff, 8);
  EXPECT_FLOAT_EQ(n->SpotExponent, 64);
}

// ---------------------------------------------------------------------------------------------
// Materials and maps

TEST(MaterialReader, TheRecordScalesSpecularAndShininess) {
  // Just one or two components of each colour are changed. The others show the writer's defaults
  // in the checks below: 0.2 for ambient, 0.8 for diffuse, 0.9 for specular.
  p3d::Material m;
  m.Ambient[0] = 0.1f;
  m.Diffuse[1] = 0.7f;
  m.Specular[0] = 0.8f;
  m.Specular[3] = 0.6f;
  m.SpecularLevel = 0.5f;
  m.Shininess = 0.1f;
  m.Emission[2] = 0.3f;
  p3d::P3dWriter w;
  p3d::BeginMaterial(w, 0, -1, -1, "Material #1", m);
  // BeginMaterial leaves the chunk open so that maps can be nested in it. A material without maps
  // therefore has to be closed by hand before the next chunk begins.
  w.EndChunk();
  m.SpecularLevel = 0;
  p3d::BeginMaterial(w, 1, -1, -1, "dull", m);
  w.EndChunk();
  TStandardLoader loader;
  LoadBytes(loader, w.Data());
  ASSERT_EQ(loader.Materials.Count(), 2);

  const auto* shiny = Item<Tk3dMaterial>(loader.Materials, 0);
  EXPECT_EQ(shiny->Material.Face, mfFront);
  ExpectColor(shiny->Material.Ambient, 0.1f, 0.2f, 0.2f, 1);
  ExpectColor(shiny->Material.Diffuse, 0.8f, 0.7f, 0.8f, 1);
  // The level 0.5 scales only the three colour channels: 0.8 * 0.5 = 0.4 and the default 0.9 * 0.5
  // = 0.45. The alpha of 0.6 is passed through as written.
  ExpectColor(shiny->Material.Specular, 0.4f, 0.45f, 0.45f, 0.6f);
  ExpectColor(shiny->Material.Emission, 0, 0, 0.3f, 1);
  // The file's shininess is multiplied by 100, so 0.1 becomes 10. The reader object still holds
  // the unscaled 0.1, as checked further down.
  EXPECT_FLOAT_EQ(shiny->Material.Shininess, 10);
  EXPECT_EQ(shiny->Name, "Material #1");
  EXPECT_EQ(shiny->Maps.Count(), 0);
  const auto* reader = dynamic_cast<Tp3dMaterial*>(loader.Objects.Get<Tp3dLoadObject>(0));
  ASSERT_NE(reader, nullptr);
  // The load object keeps these payload words as raw 32-bit values, so they are compared as
  // unsigned integers and not as floats.
  EXPECT_EQ(reader->Values[0], 3u);
  EXPECT_EQ(reader->Values[3], 0x3F800000u);
  EXPECT_EQ(reader->Extra[0], 0x3F800000u);
  EXPECT_FLOAT_EQ(reader->SpecularLevel, 0.5f);
  EXPECT_FLOAT_EQ(reader->Shininess, 0.1f);

  // A level of 0 turns the specular colour black, yet its alpha stays at 0.6 because the level
  // does not touch it.
  ExpectColor(Item<Tk3dMaterial>(loader.Materials, 1)->Material.Specular, 0, 0, 0, 0.6f);
}

TEST(MapReader, BothVersionsGiveTheSameMapOfTheirMaterial) {
  const uint32_t pair1[2] = {11, 12};
  const uint32_t pair2[2] = {21, 22};
  // Both versions run through the same checks with both kinds, so any difference in payload layout
  // between the versions must end in the same map object.
  for (uint32_t version : {0x101u, 0x102u}) {
    for (int32_t kind : {1, 2}) {
      p3d::P3dWriter w;
      p3d::BeginMaterial(w, 0, -1, -1, "mapped", p3d::Material{});
      p3d::WriteMap(w, version, kind, 5, pair1, pair2, 77);
      w.EndChunk();
      TStandardLoader loader;
      EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size())) << version;
      ASSERT_EQ(loader.Materials.Count(), 1);
      const auto* material = Item<Tk3dMaterial>(loader.Materials, 0);
      ASSERT_EQ(material->Maps.Count(), 1);
      const auto* map = material->Maps.Get<Tk3dMap>(0);
      // The material's list and the load object refer to the same map object, not to two copies.
      // Index 1 is the map because its chunk comes after the material's.
      EXPECT_EQ(map, loader.Objects.Get<Tp3dLoadObject>(1)->SceneObject.get());
      EXPECT_EQ(map->MapKind, kind);
      EXPECT_EQ(map->MapParam, 5);
      EXPECT_EQ(map->MapPair1[1], 12u);
      EXPECT_EQ(map->MapPair2[0], 21u);
      EXPECT_FALSE(map->Texture);
      // A map of kind 1 also changes its material: ambient, diffuse and specular become white with
      // alpha 0. Shininess is left alone, so it stays at the default 0.25 * 100 = 25. Kind 2
      // leaves the material's colours as they were read.
      if (kind == 1) {
        ExpectColor(material->Material.Ambient, 1, 1, 1, 0);
        ExpectColor(material->Material.Diffuse, 1, 1, 1, 0);
        ExpectColor(material->Material.Specular, 1, 1, 1, 0);
        EXPECT_FLOAT_EQ(material->Material.Shininess, 25);
      } else {
        ExpectColor(material->Material.Diffuse, 0.8f, 0.8f, 0.8f, 1);
      }
    }
  }
}

// A map outside a material (at the top level, the second nested chunk, or nested in a mesh)
// is read and belongs to no material.
TEST(MapReader, AMapWithoutAMaterialParentGoesNowhere) {
  const uint32_t pair[2] = {0, 0};
  const float pivot[7] = {0, 0, 0, 0, 0, 0, 1};
  p3d::P3dWriter w;
  p3d::WriteMap(w, 0x101, 1, 0, pair, pair);
  // The order of the kinds matters. The kind 2 map comes first and is the one attached; if the
  // kind 1 map after it were attached too, the diffuse colour checked at the end would be white
  // instead of 0.8.
  p3d::BeginMaterial(w, 0, -1, -1, "two maps", p3d::Material{});
  p3d::WriteMap(w, 0x101, 2, 0, pair, pair);
  p3d::WriteMap(w, 0x102, 1, 0, pair, pair);
  w.EndChunk();
  w.BeginChunk(kP3dMESH, 0x101);
  w.NamedPrefix(1, 0, -1, "mesh");
  w.Floats(pivot);
  w.UInt(0x0A);
  // The three zeros are the vertex, index and group counts. With nothing to read for them, the map
  // chunk follows the mesh's fixed fields directly.
  w.Int(0);
  w.Int(0);
  w.Int(0);
  p3d::WriteMap(w, 0x101, 1, 0, pair, pair);
  w.EndChunk();
  TStandardLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  // The six are the top-level map, the material, its two maps, the mesh and the map inside the
  // mesh. A map without a material is still read and kept as a load object; it just joins no Maps
  // list.
  EXPECT_EQ(loader.Objects.Count(), 6);
  ASSERT_EQ(loader.Materials.Count(), 1);
  const auto* material = Item<Tk3dMaterial>(loader.Materials, 0);
  ASSERT_EQ(material->Maps.Count(), 1);
  EXPECT_EQ(material->Maps.Get<Tk3dMap>(0)->MapKind, 2);
  ExpectColor(material->Material.Diffuse, 0.8f, 0.8f, 0.8f, 1);
}

// ---------------------------------------------------------------------------------------------
// Images

// Mended: an image without pixels (HasPixels 0 or less) is filed too, with no pixel block.
TEST(ImageReader, PixelsAndSizesOrNoneWithoutThem) {
  const std::string pixels = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 2 x 3 x 4
  p3d::P3dWriter w;
  p3d::WriteImage(w, 1, 0, -1, "tex", 1, 2, 3, 4, 2, pixels);
  p3d::WriteImage(w, 2, 0, -1, "empty", 0, 0, 0, 0, 0, "");
  p3d::WriteImage(w, 3, 0, -1, "negative", -1, 0, 0, 0, 0, "");
  TStandardLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  ASSERT_EQ(loader.Images.Count(), 3);
  const auto* image = Item<Tk3dImage>(loader.Images, 0);
  EXPECT_EQ(image->Name, "tex");
  EXPECT_EQ(image->Width, 2);
  EXPECT_EQ(image->Height, 3);
  EXPECT_EQ(image->PixelSize, 4);
  // A row is 2 pixels of 4 bytes, so 8 bytes, and three rows make up the 24 bytes of the test
  // string.
  EXPECT_EQ(image->RowSize, 8);
  ASSERT_NE(image->Pixels, nullptr);
  // The pixel block has no terminating zero, so the length is given. The comparison also shows
  // that the rows and bytes keep the order they have in the file.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->Pixels.get()), 24), pixels);
  EXPECT_FALSE(image->Image);
  const char* const names[] = {"empty", "negative"};
  for (int32_t i = 1; i < 3; ++i) {
    const auto* empty = Item<Tk3dImage>(loader.Images, i);
    EXPECT_EQ(empty, loader.Objects.Get<Tp3dLoadObject>(i)->SceneObject.get());
    EXPECT_EQ(empty->Name, names[i - 1]);
    EXPECT_EQ(empty->Pixels, nullptr);
    EXPECT_EQ(empty->Width, 0);
    EXPECT_EQ(empty->Height, 0);
    EXPECT_EQ(empty->PixelSize, 0);
    EXPECT_EQ(empty->RowSize, 0);
  }
}

// An image reader that never gets its pixel block.
class TStarvedImage : public Tp3dImage {
 public:
  using Tp3dImage::Tp3dImage;

 protected:
  // Returning null stands in for a failed allocation, so the reader has to go on without a block
  // to read the pixels into.
  std::unique_ptr<uint8_t[]> AllocatePixels(int32_t) override { return nullptr; }
};

// The pixels of an image without its block are passed over, not walked as chunks: the pixel
// bytes here are a whole helper chunk, which must not be read.
TEST(ImageReader, PixelsThatCannotBeHeldArePassedOver) {
  p3d::P3dWriter inner;
  p3d::WriteHelper(inner, 9, 0, -1, "inside the pixels");
  const std::string pixels = inner.Data();
  p3d::P3dWriter w;
  // The width is the byte count of the inner chunk, with height 1 and pixel size 1, so the
  // declared pixel data covers that chunk exactly.
  p3d::WriteImage(w, 1, 0, -1, "tex", 1, static_cast<int32_t>(pixels.size()), 1, 1, 0, pixels);
  p3d::WriteHelper(w, 2, 0, -1, "after");
  TStandardLoader loader;
  // The registration uses the same chunk key as the standard image reader and has to come before
  // loading, so that this loader builds the starved reader for the image chunk.
  loader.RegisterClass(LoadClassOf<TStarvedImage>, kP3dQELT, kP3dTXTR, 0x101);
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  // An image whose pixels could not be stored is not filed in Images, though its load object
  // remains. The single helper in Geoms is the one written after the image, so reading resumed
  // right behind the pixel bytes.
  EXPECT_EQ(loader.Images.Count(), 0);
  ASSERT_EQ(loader.Geoms.Count(), 1);
  EXPECT_EQ(Item<Tk3dHelper>(loader.Geoms, 0)->Name, "after");
  const auto* image = static_cast<Tk3dImage*>(loader.Objects.Get<Tp3dLoadObject>(0)->SceneObject.get());
  EXPECT_EQ(image->Width, 0);
  EXPECT_EQ(image->Pixels, nullptr);
}

TEST(ImageReader, ExtentsTheFileCannotHoldAreRefused) {
  // The pixel text is 16 bytes long. 1000 * 1000 * 4 is far beyond it, -2 * -3 * 4 gives a
  // positive 24 that is still too much, and 2 * 3 * -4 is negative. 0x10000 * 0x10000 is 2^32,
  // which a 32-bit product cannot hold, hence the separate overflow exception.
  struct Case {
    int32_t width, height, pixelSize;
    bool overflow;
  } cases[] = {
      {1000, 1000, 4, false},
      {-2, -3, 4, false},
      {2, 3, -4, false},
      {0x10000, 0x10000, 4, true},
  };
  for (const Case& c : cases) {
    p3d::P3dWriter w;
    p3d::WriteImage(w, 1, 0, -1, "tex", 1, c.width, c.height, c.pixelSize, c.width, "only a few bytes");
    TStandardLoader loader;
    if (c.overflow)
      EXPECT_THROW(LoadBytes(loader, w.Data()), EIntOverflow) << c.width;
    else
      EXPECT_THROW(LoadBytes(loader, w.Data()), EReadError) << c.width;
    EXPECT_EQ(loader.Images.Count(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Meshes

class MeshReader : public ::testing::Test {
 protected:
  // Loads one mesh chunk with the keeping reader.
  void Load(const std::string& bytes) {
    // The keeping reader has to be registered before loading, since the reader class is chosen as
    // each chunk is met. The dynamic_cast below confirms that it was really the one used, and
    // gives access to its vertex and index lists.
    loader_.RegisterClass(LoadClassOf<TKeepingGeom>, kP3dQELT, kP3dMESH, 0x101);
    EXPECT_EQ(LoadBytes(loader_, bytes), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(loader_.Geoms.Count(), 1);
    reader_ = dynamic_cast<TKeepingGeom*>(loader_.Objects.Get<Tp3dLoadObject>(0));
    ASSERT_NE(reader_, nullptr);
    mesh_ = Item<Tk3dObject>(loader_.Geoms, 0);
  }
  // The entries are 32-bit integers behind untyped pointers. Copying them into a vector lets a
  // test compare the whole sequence at once.
  std::vector<int32_t> Indices() const {
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < reader_->Indices->GetCount(); ++i)
      indices.push_back(*static_cast<const int32_t*>(reader_->Indices->GetItem(i)));
    return indices;
  }

  // The loader is a member because the two pointers below refer to objects reached through its
  // lists. They are null until Load has run and are valid only as long as this loader exists.
  TStandardLoader loader_;
  TKeepingGeom* reader_ = nullptr;
  Tk3dObject* mesh_ = nullptr;
};

// Two triangles sharing an edge, written as six vertices of normal, texture coordinates and
// position (flags 0x4A): the two shared corners merge.
TEST_F(MeshReader, EqualVerticesMergeAndEveryVertexReadGetsAnIndex) {
  const float corner[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Corners 0 and 2 are the ends of the shared diagonal and occur in both triangles, so six
  // vertices are written for four distinct corners.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  std::vector<float> vertices;
  for (int k : order) {
    vertices.insert(vertices.end(), corner[k], corner[k] + 3);      // position
    vertices.insert(vertices.end(), {0, 0, 1});                     // normal
    vertices.insert(vertices.end(), {corner[k][0], corner[k][1]});  // texture coordinates
  }
  const uint32_t indices[6] = {0, 1, 2, 3, 4, 5};
  const p3d::FaceGroup groups[] = {{4, -1, 0, 6}};
  p3d::P3dWriter w;
  p3d::WriteMesh(w, 1, 0, -1, "quad", kNoPivot, 0x4A, 6, vertices, indices, groups);
  Load(w.Data());

  EXPECT_EQ(mesh_->Name, "quad");
  // Each vertex read gets the number of the first equal one. The fourth equals vertex 0, the fifth
  // equals vertex 2, and the sixth is new and becomes 3. Without the merge the list would simply
  // count from 0 to 5.
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(reader_->Vertices->GetCount(), 4);
  I3dVertexList& list = *reader_->Vertices;
  for (int32_t v = 0; v < 4; ++v) {
    EXPECT_FLOAT_EQ(list.GetPosition(v)[0], corner[v][0]) << v;
    EXPECT_FLOAT_EQ(list.GetPosition(v)[1], corner[v][1]) << v;
    EXPECT_FLOAT_EQ(list.GetNormal(v)[2], 1) << v;
    EXPECT_FLOAT_EQ(list.GetTexCoord(v)[0], corner[v][0]) << v;
    EXPECT_FLOAT_EQ(list.GetTexCoord(v)[1], corner[v][1]) << v;
  }
  // The format also has a colour and two attributes that flags 0x4A do not supply, so the vertex
  // layout in memory is wider than the one in the file.
  const T3dVertexFormat format = {vaPosition, vaNormal, vaColor, vaTexCoord1, vaAttrib0, vaAttrib1};
  EXPECT_EQ(mesh_->Format.ToBits(), format.ToBits());
  EXPECT_EQ(list.GetFormat().ToBits(), format.ToBits());
  // Offsets and stride count floats, not bytes: 3 for position, 3 for normal, 4 for colour, 2 for
  // texture coordinates and 3 for each attribute, which adds up to 18.
  EXPECT_EQ(mesh_->Offsets[vaPosition], 0);
  EXPECT_EQ(mesh_->Offsets[vaNormal], 3);
  EXPECT_EQ(mesh_->Offsets[vaColor], 6);
  EXPECT_EQ(mesh_->Offsets[vaTexCoord1], 10);
  EXPECT_EQ(mesh_->Offsets[vaAttrib0], 12);
  EXPECT_EQ(mesh_->Offsets[vaAttrib1], 15);
  EXPECT_EQ(mesh_->Stride, 18);
  // Reading fills only the lists in main memory. Both buffers are still unset when loading ends.
  EXPECT_FALSE(mesh_->VertexBuffer);
  EXPECT_FALSE(mesh_->IndexBuffer);
  ASSERT_EQ(mesh_->FaceList->GetCount(), 1);
  EXPECT_EQ(FaceAt(*mesh_, 0).Count, 6);
  EXPECT_EQ(FaceAt(*mesh_, 0).Kind, ptTriangles);
}

TEST_F(MeshReader, PositionsMoveByMinusThePivotAndColoursGetAlphaZero) {
  const float pivot[7] = {1, 2, 3, 0, 0, 0, 1};
  const float vertices[] = {
      5, 5, 5, 0.25f, 0.5f, 0.75f,  // position, colour (flags 0x12)
      1, 2, 3, 1,     1,    1,
  };
  const p3d::FaceGroup groups[] = {{5, 0, 0, 2}};
  p3d::P3dWriter w;
  p3d::WriteMesh(w, 1, 0, -1, "moved", pivot, 0x12, 2, vertices, {}, groups);
  Load(w.Data());
  I3dVertexList& list = *reader_->Vertices;
  ASSERT_EQ(list.GetCount(), 2);
  // Only the pivot's position is subtracted, axis by axis: 5 - 1 = 4, 5 - 2 = 3 and 5 - 3 = 2. The
  // second vertex lies on the pivot itself and ends at zero.
  EXPECT_FLOAT_EQ(list.GetPosition(0)[0], 4);
  EXPECT_FLOAT_EQ(list.GetPosition(0)[1], 3);
  EXPECT_FLOAT_EQ(list.GetPosition(0)[2], 2);
  EXPECT_FLOAT_EQ(list.GetPosition(1)[2], 0);
  EXPECT_FLOAT_EQ(list.GetColor(0)[0], 0.25f);
  EXPECT_FLOAT_EQ(list.GetColor(0)[2], 0.75f);
  EXPECT_FLOAT_EQ(list.GetColor(0)[3], 0);
  EXPECT_EQ(FaceAt(*mesh_, 0).Kind, ptTriangleStrip);
}

// Kinds 4, 5 and 6 name the primitive; any other keeps the kind before it, and the first
// group's kind before any starts as triangles.
TEST_F(MeshReader, GroupsBecomeFacesAndUnknownKindsKeepThePreviousOne) {
  std::vector<float> vertices(360 * 3, 0.0f);
  // Each vertex gets its own X so that no two are equal. Otherwise all 360 would merge into one,
  // and the test would no longer cover a mesh of this size.
  for (size_t v = 0; v < 360; ++v) vertices[v * 3] = static_cast<float>(v);
  // In each group the first number is the kind and the last two are the start and the count. Kind
  // 9 comes before any known kind and falls back to triangles; kind 7 follows a strip and so
  // becomes a strip as well.
  const p3d::FaceGroup groups[] = {{9, -1, 0, 300}, {5, 0, 300, 30}, {7, 0, 330, 15}, {6, 0, 345, 15}};
  p3d::P3dWriter w;
  p3d::WriteMesh(w, 1, 0, -1, "groups", kNoPivot, 0x02, 360, vertices, {}, groups);
  Load(w.Data());
  ASSERT_EQ(mesh_->FaceList->GetCount(), 4);
  const struct {
    int32_t first, count;
    T3dPrimitive kind;
  } expected[] = {
      {0, 300, ptTriangles}, {300, 30, ptTriangleStrip}, {330, 15, ptTriangleStrip}, {345, 15, ptTriangleFan}};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(FaceAt(*mesh_, k).First, expected[k].first) << k;
    EXPECT_EQ(FaceAt(*mesh_, k).Count, expected[k].count) << k;
    EXPECT_EQ(FaceAt(*mesh_, k).Kind, expected[k].kind) << k;
  }
  // All four groups share one index list, with an entry for each vertex read: 300 + 30 + 15 + 15 =
  // 360.
  EXPECT_EQ(reader_->Indices->GetCount(), 360);
}

// Without the position flag a vertex of only texture coordinates (two values) has no position
// to read: the vertices still give their coordinates and an index each.
TEST_F(MeshReader, AMeshWithoutPositionsReadsNoPositionPastItsVertex) {
  // With flags 0x40 a vertex is just two floats, so these four values are two whole vertices.
  // Taking a position of three floats from the last one would run past the data.
  const float vertices[] = {0.5f, 0.25f, 0.75f, 1};
  const p3d::FaceGroup groups[] = {{4, -1, 0, 2}};
  p3d::P3dWriter w;
  p3d::WriteMesh(w, 1, 0, -1, "flat", kNoPivot, 0x40, 2, vertices, {}, groups);
  Load(w.Data());
  I3dVertexList& list = *reader_->Vertices;
  ASSERT_EQ(list.GetCount(), 2);
  // The list has no position for this format and says so with a null pointer, so code that uses
  // GetPosition has to check for it.
  EXPECT_EQ(list.GetPosition(0), nullptr);
  EXPECT_FLOAT_EQ(list.GetTexCoord(1)[0], 0.75f);
  EXPECT_FLOAT_EQ(list.GetTexCoord(1)[1], 1);
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1}));
}

// Counts the rest of the file cannot hold stop the mesh before anything is allocated for them.
TEST(MeshReaderFaults, CountsBeyondTheBytesLeftAreRefused) {
  // The message tells which check refused the mesh: vertex counts end in "Read Error", index and
  // group counts in "Stream read error". With flags 0x01 a vertex takes no bytes, so even
  // 0x7FFFFFFF of them need none, and a comparison with the bytes left is not enough to refuse
  // that count.
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t vertexCount, indexCount, groupCount;
    const char* message;
  } cases[] = {
      {"vertices", 0x0A, 1000000, 0, 0, "Read Error"},
      {"negative vertices", 0x0A, -1, 0, 0, "Read Error"},
      {"vertices without values", 0x01, 0x7FFFFFFF, 0, 0, "Read Error"},
      {"indices", 0x0A, 1, 1000000, 0, "Stream read error"},
      {"negative indices", 0x0A, 1, -10, 0, "Stream read error"},
      {"groups", 0x0A, 1, 0, 1000000, "Stream read error"},
  };
  for (const Case& c : cases) {
    p3d::P3dWriter w;
    w.BeginChunk(kP3dMESH, 0x101);
    w.NamedPrefix(1, 0, -1, "bad");
    w.Floats(kNoPivot);
    w.UInt(c.flags);
    w.Int(c.vertexCount);
    w.Int(c.indexCount);
    w.Int(c.groupCount);
    // One vertex of position and normal, as flags 0x0A ask for. The cases with a vertex count of 1
    // can thus read their vertex, and it is the index or group count that stops them.
    const float vertex[6] = {1, 2, 3, 0, 0, 1};
    w.Floats(vertex);
    w.EndChunk();
    TStandardLoader loader;
    EXPECT_RAISES(LoadBytes(loader, w.Data()), Exception, c.message);
    EXPECT_EQ(loader.Geoms.Count(), 0) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// Controllers

Tk3dAnimPRS* LoadController(TStandardLoader& loader, const p3d::Controller& header, const std::vector<float>& keys) {
  p3d::P3dWriter w;
  p3d::WriteController(w, header, keys);
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  // A null result reports the failure to the caller, which asserts on it, because the fatal ASSERT
  // macros of googletest work only in functions that return void. The loader is passed in so that
  // the controller outlives this call.
  if (loader.AnimPRSs.Count() != 1) return nullptr;
  return Item<Tk3dAnimPRS>(loader.AnimPRSs, 0);
}

TEST(ControllerReader, PositionKeysAtTimeStepsWithAutomaticHermiteTangents) {
  p3d::Controller header;
  header.Id = 6;
  header.LinkId = 2;
  // Kind 2 holds positions only, so three floats per key are enough and the nine values below make
  // exactly three keys.
  header.Kind = 2;
  header.KeySize = 3;
  header.KeyCount = 3;
  header.TimeStep = 160;
  TStandardLoader loader;
  Tk3dAnimPRS* controller = LoadController(loader, header, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->ID, 6);
  EXPECT_EQ(controller->LinkID, 2);
  const TAnim& position = *controller->PositionAnim;
  EXPECT_EQ(position.ValueCount, 3);
  EXPECT_EQ(position.Mode, amHermite);
  EXPECT_TRUE(position.AutoTangents);
  ASSERT_EQ(position.Keys->Count(), 3);
  for (int32_t k = 0; k < 3; ++k) {
    const TAnimKey* key = position.Keys->GetKey(k);
    // The file stores no time per key. It is the key's index times the time step, so the keys lie
    // at 0, 160 and 320.
    EXPECT_FLOAT_EQ(key->Time, 160.0f * k);
    for (int32_t c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(key->Values[static_cast<size_t>(c)].Value, 3 * k + c + 1);
  }
  // The rotation track exists even for a controller that has only positions; it just has no keys
  // and no value count.
  EXPECT_EQ(controller->RotationAnim->Keys->Count(), 0);
  EXPECT_EQ(controller->RotationAnim->ValueCount, 0);
}

// Quaternions q, -q, q are stored q, q, q: the sign flips at the second key and back at the third.
// Keys of other lengths (q, -2q, q / 2) are the same turns and are stored the same way.
TEST(ControllerReader, RotationKeysNeverTurnIntoTheOtherHemisphere) {
  const float h = std::sqrt(0.5f);
  for (const std::vector<float>& scales : {std::vector<float>{1, -1, 1}, std::vector<float>{1, -2, 0.5f}}) {
    SCOPED_TRACE(scales[1]);
    std::vector<float> keys;
    // A record is three position values, the quaternion as X, Y, Z, W and two further values. The
    // 99s would spoil the next key if the reader stepped by seven values instead of by the key
    // size of nine.
    for (float scale : scales) keys.insert(keys.end(), {0, 0, 0, 0, 0, scale * h, scale * h, 99, 99});
    p3d::Controller header;
    header.KeySize = 9;
    header.KeyCount = 3;
    header.TimeStep = 10;
    TStandardLoader loader;
    Tk3dAnimPRS* controller = LoadController(loader, header, keys);
    ASSERT_NE(controller, nullptr);
    const TAnim& rotation = *controller->RotationAnim;
    EXPECT_EQ(rotation.ValueCount, 4);
    EXPECT_EQ(rotation.Mode, amSlerp);
    EXPECT_TRUE(rotation.AutoTangents);
    ASSERT_EQ(rotation.Keys->Count(), 3);
    for (int32_t k = 0; k < 3; ++k) {
      const TAnimKey* key = rotation.Keys->GetKey(k);
      EXPECT_FLOAT_EQ(key->Time, 10.0f * k);
      EXPECT_NEAR(key->Values[0].Value, 0, 1e-6) << k;
      EXPECT_NEAR(key->Values[1].Value, 0, 1e-6) << k;
      // Take the scale -2: the key (0, 0, -2h, -2h) has length 2 and becomes (0, 0, -h, -h). Its
      // dot product with the key before is -1, so the sign is flipped to h, h. Both signs mean the
      // same turn, but interpolating between opposite signs would not take the short way.
      EXPECT_NEAR(key->Values[2].Value, h, 1e-6) << k;
      EXPECT_NEAR(key->Values[3].Value, h, 1e-6) << k;
    }
    EXPECT_EQ(controller->PositionAnim->Keys->Count(), 3);
  }
}

// Mended: a rotation key is scaled to unit length, so a key of another length is the same turn
// (it used to keep its angle from W alone: 120 degrees for the first row, NaN for the second).
// A key without a vector part is the identity, and unit keys are stored as they are read.
TEST(ControllerReader, RotationKeysAreScaledToUnitLength) {
  const float h = std::sqrt(0.5f);
  // The row -3, 0, 4, 0 has length 5 and becomes -0.6, 0, 0.8, 0, with an angle of 2 * acos(-0.6)
  // = 253.74 degrees. Its negative W stays, since a single key has no predecessor to be aligned
  // with. Only without a vector part does W become 1, even when it was -1 or 0.
  const struct {
    TQuaternion4f read, stored;  // W, X, Y, Z
    float angle;                 // degrees
  } rows[] = {
      {{0.5f, 0, 0, 0.5f}, {h, 0, 0, h}, 90},
      {{1.414f, 0, 0, 1.414f}, {h, 0, 0, h}, 90},
      {{-3, 0, 4, 0}, {-0.6f, 0, 0.8f, 0}, 253.74f},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, 0},
      {{2, 0, 0, 0}, {1, 0, 0, 0}, 0},
      // Unit keys keep their values; one without a turn is the identity of W 1.
      {{1, 0, 0, 0}, {1, 0, 0, 0}, 0},
      {{-1, 0, 0, 0}, {1, 0, 0, 0}, 0},
      {{h, 0, 0, h}, {h, 0, 0, h}, 90},
      {{0, 1, 0, 0}, {0, 1, 0, 0}, 180},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, 120},
      {{-0.8f, 0.6f, 0, 0}, {-0.8f, 0.6f, 0, 0}, 286.26f},
  };
  for (const auto& row : rows) {
    const TQuaternion4f& q = row.read;
    p3d::Controller header;
    header.KeyCount = 1;
    TStandardLoader loader;
    // The table lists W first, but the file wants it last, after three position values and X, Y,
    // Z. The stored key values use the file's order too, so W is compared at index 3.
    Tk3dAnimPRS* controller = LoadController(loader, header, {0, 0, 0, q.X, q.Y, q.Z, q.W});
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->RotationAnim->Keys->Count(), 1);
    const TAnimValueArray& v = controller->RotationAnim->Keys->GetKey(0)->Values;
    const std::string what = std::to_string(q.W) + ", " + std::to_string(q.X) + ", " + std::to_string(q.Y) + ", " +
                             std::to_string(q.Z);
    EXPECT_NEAR(v[0].Value, row.stored.X, 1e-6) << what;
    EXPECT_NEAR(v[1].Value, row.stored.Y, 1e-6) << what;
    EXPECT_NEAR(v[2].Value, row.stored.Z, 1e-6) << what;
    EXPECT_NEAR(v[3].Value, row.stored.W, 1e-6) << what;
    const TQuaternion4f stored = TQuaternion::Make(float(v[3].Value), float(v[0].Value), float(v[1].Value), float(v[2].Value));
    // The quaternion is rebuilt with W first, as Make expects, to check the angle a user of the
    // key would get. The tolerance of 0.01 degrees covers the expected angles, which are rounded
    // to two decimals.
    EXPECT_NEAR(TQuaternion::ToAxisAngle(stored).Angle, row.angle, 0.01) << what;
  }
}

// Mended: a key record holds at least what its kind needs, three values for kind 2 and seven
// for kind 4, else "Read Error" (a shorter one made key objects out of a few bytes each); one
// longer than ten values is refused as before. Without keys, or of another kind, the key size
// is not looked at.
TEST(ControllerReader, KeyRecordsHoldWhatTheirKindNeedsAndAtMostTenValues) {
  enum Outcome { kLoads, kTooShort, kTooLong };
  const struct {
    int32_t kind, keySize, keyCount;
    Outcome outcome;
  } rows[] = {
      {2, 3, 2, kLoads},    {2, 10, 2, kLoads},    {2, 2, 2, kTooShort}, {2, 1, 2, kTooShort},
      {2, 11, 2, kTooLong}, {4, 7, 2, kLoads},     {4, 10, 2, kLoads},   {4, 6, 2, kTooShort},
      {4, 3, 2, kTooShort}, {4, 1, 2, kTooShort},  {4, 0, 2, kTooShort}, {4, -1, 2, kTooShort},
      {4, 11, 2, kTooLong}, {4, 1, 0, kLoads},     {2, 0, 0, kLoads},    {3, 1, 2, kLoads},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + ", key size " + std::to_string(row.keySize) + ", keys " +
                 std::to_string(row.keyCount));
    p3d::Controller header;
    header.Kind = row.kind;
    header.KeySize = row.keySize;
    header.KeyCount = row.keyCount;
    std::vector<float> keys;
    // Kind 3 reads no keys, so none are written; otherwise the bytes would remain in the chunk
    // behind the payload. A key size of -1 is raised to 0 so that the loop writes nothing. The
    // values are multiples of 1/8, which a float holds exactly.
    if (row.kind != 3)
      for (int32_t i = 0; i < row.keyCount * std::max(row.keySize, 0); ++i) keys.push_back(float(i % 7) / 8);
    p3d::P3dWriter w;
    p3d::WriteController(w, header, keys);
    TStandardLoader loader;
    if (row.outcome == kTooShort) {
      EXPECT_RAISES(LoadBytes(loader, w.Data()), Exception, "Read Error");
    } else if (row.outcome == kTooLong) {
      EXPECT_THROW(LoadBytes(loader, w.Data()), EReadError);
    } else {
      EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
      ASSERT_EQ(loader.AnimPRSs.Count(), 1);
      const auto* controller = Item<Tk3dAnimPRS>(loader.AnimPRSs, 0);
      // Kinds 2 and 4 both fill the position track, but only kind 4 fills the rotation track as
      // well. The accepted rows without keys give empty tracks.
      EXPECT_EQ(controller->PositionAnim->Keys->Count(), row.kind == 3 ? 0 : row.keyCount);
      EXPECT_EQ(controller->RotationAnim->Keys->Count(), row.kind == 4 ? row.keyCount : 0);
      // Each key takes its position from the first three values of its own record.
      for (int32_t k = 0; k < controller->PositionAnim->Keys->Count(); ++k)
        for (int32_t c = 0; c < 3; ++c)
          EXPECT_DOUBLE_EQ(controller->PositionAnim->Keys->GetKey(k)->Values[static_cast<size_t>(c)].Value,
                           float((k * row.keySize + c) % 7) / 8)
             ;
      // Rows that load are finished here. The check after the branches is for the refused rows,
      // which must leave no controller in the list.
      continue;
    }
    EXPECT_EQ(loader.AnimPRSs.Count(), 0);
  }
}

TEST(ControllerReader, KeyCountsAndTimesTheFileCannotHoldAreRefused) {
  p3d::Controller many;
  many.KeyCount = 0x7FFFFFFF;
  p3d::P3dWriter w;
  // The 14 floats are two records of seven values, far from the 0x7FFFFFFF the header claims.
  p3d::WriteController(w, many, std::vector<float>(14, 0.0f));
  TStandardLoader loader;
  EXPECT_THROW(LoadBytes(loader, w.Data()), EReadError);

  p3d::Controller slow;
  slow.Kind = 2;
  slow.KeySize = 3;
  slow.KeyCount = 3;
  // Key times are the index times 2^30. The second key still fits a signed 32-bit integer, but the
  // third would be at 2^31, one past the largest value. All nine floats are in the file, so the
  // overflow is the only reason for the refusal.
  slow.TimeStep = 0x40000000;
  p3d::P3dWriter late;
  p3d::WriteController(late, slow, std::vector<float>(9, 0.0f));
  TStandardLoader other;
  EXPECT_THROW(LoadBytes(other, late.Data()), EIntOverflow);
}

// HasKeys other than 1 ends the payload after 20 bytes; what else the chunk holds is read as
// its nested chunk. Other kinds read no keys.
TEST(ControllerReader, WithoutKeysThePayloadIsTwentyBytes) {
  p3d::Controller none;
  none.HasKeys = 0;
  p3d::P3dWriter w;
  // BeginController leaves the chunk open, so the helper is written inside it. If the reader took
  // key fields although HasKeys is 0, it would eat into the helper's bytes and the name check
  // below would fail.
  p3d::BeginController(w, none, {});
  p3d::WriteHelper(w, 8, 0, -1, "nested");
  w.EndChunk();
  TStandardLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  EXPECT_EQ(loader.Objects.Count(), 2);
  ASSERT_EQ(loader.Geoms.Count(), 1);
  EXPECT_EQ(Item<Tk3dHelper>(loader.Geoms, 0)->Name, "nested");

  p3d::Controller other;
  other.Kind = 3;
  // Two keys are announced but none are written. LoadController also checks that the whole file
  // was consumed, so the announced count must not make the reader look for key data.
  other.KeyCount = 2;
  TStandardLoader third;
  Tk3dAnimPRS* controller = LoadController(third, other, {});
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->PositionAnim->Keys->Count(), 0);
  EXPECT_EQ(controller->PositionAnim->ValueCount, 0);
}

}  // namespace
