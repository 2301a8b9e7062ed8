// Fuzz target: arbitrary bytes walked as a p3d scene file by a loader with every standard
// reader registered, on a scene context without a device. The walk must end (or fail with one
// of the platform's exceptions) without reading past the data; every object the loader's lists
// and the materials' maps hold must belong to one of its readers; the controllers read must
// evaluate.
#include <cstddef>
#include <cstdint>

#include "Components/scene/Anim.h"
#include "Components/scene/korvo3dLoaderP3d.h"
#include "Components/scene/korvo3dLoaderP3dReaders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool OwnedByAReader(const Tp3dLoader& loader, const void* object) {
  for (int32_t i = 0; i < loader.Objects.Count(); ++i)
    if (loader.Objects.Get<Tp3dLoadObject>(i)->SceneObject.get() == object) return true;
  return false;
}

void CheckList(const Tp3dLoader& loader, const TList& list) {
  for (int32_t i = 0; i < list.Count(); ++i) Check(OwnedByAReader(loader, list.Items(i)));
}

void CheckLists(const Tp3dLoader& loader) {
  const TList* lists[] = {&loader.Cameras, &loader.PRSs,   &loader.Geoms,   &loader.Materials,
                          &loader.Lights,  &loader.Images, &loader.AnimPRSs};
  for (const TList* list : lists) CheckList(loader, *list);
  for (int32_t i = 0; i < loader.Materials.Count(); ++i) CheckList(loader, loader.Materials.Get<Tk3dMaterial>(i)->Maps);
  if (loader.SceneInfo != nullptr) Check(OwnedByAReader(loader, loader.SceneInfo));
}

// Each controller's tracks at their first key, between keys and past the last.
void EvaluateControllers(const Tp3dLoader& loader) {
  for (int32_t i = 0; i < loader.AnimPRSs.Count(); ++i) {
    const auto* controller = loader.AnimPRSs.Get<Tk3dAnimPRS>(i);
    for (TAnim* anim : {controller->PositionAnim, controller->RotationAnim}) {
      const int32_t keys = anim->Keys->Count();
      if (keys == 0) {
        Check(!anim->Evaluate(0));
        continue;
      }
      const double last = anim->Keys->GetKey(keys - 1)->Time;
      for (double t : {0.0, last / 2, last + 1}) Check(anim->Evaluate(t));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  Tk3dSceneContext context;
  Tp3dLoader loader;
  loader.RegisterClasses();
  try {
    loader.LoadFromStream(stream, &context);
    Check(stream.GetPosition() + kP3dHeaderSize >= stream.GetSize());
  } catch (const Exception&) {
    // A broken file stops the walk; what was read before stays.
  }
  CheckLists(loader);
  EvaluateControllers(loader);
  return 0;
}
