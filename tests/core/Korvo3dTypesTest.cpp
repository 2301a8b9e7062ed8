// Tests of the rendering vocabulary: the ordinals the interfaces and stored data depend on, one
// byte per enumeration, and the flag sets with member n at bit n.
#include "Components/core/Korvo3dTypes.h"

#include <gtest/gtest.h>

namespace {

// Every enumeration is one byte, counts from 0 without gaps and ends where its table ends.
static_assert(sizeof(T3dMatrixKind) == 1 && sizeof(T3dVertexAttribute) == 1);
static_assert(mkModelViewProjection == 0 && mkModelView == 2 && mkModelView3 == 5);
static_assert(mkTexture1 == 6 && mkTexture8 == 13 && mkNone == 14);
static_assert(trInverseTranspose == 3 && ptTriangleFan == 6);
static_assert(vaScalar == 2 && vaSecondaryColor == 4 && vaTexCoord1 == 5 && vaTexCoord8 == 12);
static_assert(vaAttrib0 == 13 && vaAttrib15 == 28);
static_assert(tkCubeMap == 4 && cfNegativeZ == 5);
static_assert(tfRGB8 == 4 && tfDepthMap24 == 5 && tfRGBA == 7 && tfDSDTMag == 9);
static_assert(tq8Bit == 1 && tqCompressed == 2 && mmGenerate == 3 && wmClampToBorder == 4);
static_assert(tcQ == 3 && tgNormalMap == 5);
static_assert(cpNone == 0 && cpNever == 1 && cpAlways == 8);
static_assert(csPrevious == 4 && coOneMinusSrcAlpha == 4 && cbDot3RGBA == 8);
static_assert(mfFrontAndBack == 2 && lcEmission == 3);
static_assert(bfSrcAlphaSaturate == 10 && bfSrcAlpha2 == 11 && bfOneMinusSrcAlpha2 == 12);
static_assert(beMax == 4 && soDecrWrap == 7 && dmOff == 2 && ctPbufferTexture == 2);
static_assert(clStencil == 2 && sbStencil == 3 && vfScissorTest == 3 && cvAccum == 3);

TEST(Korvo3dTypes, VertexFormatSpansAllTwentyNineAttributes) {
  const T3dVertexFormat format{vaPosition, vaNormal, vaTexCoord1, vaAttrib15};
  EXPECT_EQ(format.ToBits(), 0x10000023u);
  EXPECT_TRUE(format.Contains(vaAttrib15));
  EXPECT_FALSE(format.Contains(vaColor));

  T3dVertexFormat all;
  for (int a = vaPosition; a <= vaAttrib15; ++a) all.Include(static_cast<T3dVertexAttribute>(a));
  EXPECT_EQ(all.ToBits(), 0x1FFFFFFFu);
  EXPECT_EQ((all - format).ToBits(), 0x1FFFFFFFu & ~0x10000023u);
}

TEST(Korvo3dTypes, ByteSetsKeepMemberNAtBitN) {
  EXPECT_EQ((T3dClearBuffers{clColor, clDepth, clStencil}.ToBits()), 0x07);
  EXPECT_EQ((T3dStoreageBuffers{sbBackColor, sbStencil}.ToBits()), 0x0A);
  EXPECT_EQ((T3dViewportFlags{vfViewport, vfScissorTest}.ToBits()), 0x09);
  EXPECT_EQ((T3dClearValueFlags{cvDepth} + T3dClearValueFlags{cvAccum}).ToBits(), 0x0A);
}

}  // namespace
