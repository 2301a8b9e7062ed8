// The renderer's own interfaces: their identities, and an object that answers two of them.
#include "Components/opengl/Korvo3dOpenglInterfaces.h"

#include <gtest/gtest.h>

namespace {

TEST(Korvo3dOpenglInterfaces, GuidsAreTheFixedOnes) {
  const struct {
    TGUID guid;
    const char* text;
  } cases[] = {
      {I3dOpenglDevice::IID, "{C6AD3552-FE71-4AD5-8180-A6B5A8BCD7E3}"},
      {I3dOpenglContext::IID, "{A82E5175-C314-4322-824F-87F7D0C3A2F5}"},
      {I3dOpenglTexture::IID, "{ADE7A6F2-EA23-461F-BE9B-9545ECC4AE81}"},
      {I3dOpenglVertexProgram::IID, "{9F7FCF52-4343-43F2-8826-CF1742EC6D5A}"},
  };
  for (const auto& c : cases) EXPECT_EQ(GUIDToString(c.guid), c.text);
}

// A texture with a program name, as a renderer object that carries two of the interfaces.
class TNamed : public TInterfaced<I3dOpenglTexture, I3dOpenglVertexProgram> {
 public:
  uint32_t GetTextureName() override { return name_; }
  void SetTextureName(uint32_t Name) override { name_ = Name; }
  void Upload() override { ++uploads; }
  uint32_t GetProgramId() override { return 77; }
  int uploads = 0;

 private:
  uint32_t name_ = 0;
};

TEST(Korvo3dOpenglInterfaces, AnObjectAnswersEachOfItsInterfaces) {
  TRef<I3dOpenglTexture> texture = new TNamed;
  texture->SetTextureName(5);
  TRef<I3dOpenglVertexProgram> program;
  ASSERT_TRUE(Supports(texture.Get(), program));
  EXPECT_EQ(program->GetProgramId(), 77u);
  TRef<I3dOpenglContext> context;
  EXPECT_FALSE(Supports(texture.Get(), context));
  TRef<I3dOpenglTexture> back;
  ASSERT_TRUE(Supports(program.Get(), back));
  EXPECT_EQ(back->GetTextureName(), 5u);
}

}  // namespace
