// The rendering exception classes: engine exceptions with their raisers' messages, caught by
// the engine's root class and not by the platform's.
#include "Components/core/Korvo3dExceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/rtl/Exceptions.h"

namespace {

// Raises E with message and reports which handler took it: "platform", "engine" or "other".
template <class E>
std::string HandlerOf(const std::string& message, std::string& caught) {
  // The inner handler sees the exception first and takes only the platform's class; one that does
  // not match it passes on to the outer handlers. A class derived from both roots would therefore
  // report "platform". The message is copied out before the handler ends, but is left untouched
  // for "other".
  try {
    try {
      throw E(message);
    } catch (const ::Exception& e) {
      caught = e.Message;
      return "platform";
    }
  } catch (const smallSysUtils::Exception& e) {
    caught = e.Message;
    return "engine";
  } catch (...) {
    return "other";
  }
}

// It holds no data; passing an object of it lets a function template deduce the whole pack of
// classes from its argument.
template <class... E>
struct TypeList {};

using RenderingExceptions =
    TypeList<ENoSceneException, EMatrixExeption, EDepthmodeExeption, EEndpolyExeption, EEndsceneExeption,
             ETextureCoordExeption, ESetTextureExeption, ETextureExeption, ESetRGBModeExeption,
             ESetAlphaModeExeption, EUploadCubemapExeption, ELineException, EPointException,
             EPBufferException, ENotImplementedExeption>;

// The fold over the comma operator runs the lambda once for each class, in list order. The base
// class checks fail at compile time, the handler and message checks at run time.
template <class... E>
void ExpectAllCaughtAsEngineExceptions(TypeList<E...>) {
  (
      [] {
        static_assert(std::is_base_of_v<smallSysUtils::Exception, E>);
        static_assert(!std::is_base_of_v<::Exception, E>);
        std::string caught;
        EXPECT_EQ(HandlerOf<E>("Linewidth failed", caught), "engine");
        EXPECT_EQ(caught, "Linewidth failed");
      }(),
      ...);
}

TEST(Korvo3dExceptions, RootClassIsNotThePlatformsException) {
  std::string caught;
  EXPECT_EQ(HandlerOf<smallSysUtils::Exception>("fel", caught), "engine");
  EXPECT_EQ(caught, "fel");
}

TEST(Korvo3dExceptions, RenderingExceptionsAreEngineExceptions) {
  ExpectAllCaughtAsEngineExceptions(RenderingExceptions{});
}

TEST(Korvo3dExceptions, PlatformExceptionsStayThePlatforms) {
  std::string caught;
  EXPECT_EQ(HandlerOf<::Exception>("Range check error", caught), "platform");
  EXPECT_EQ(caught, "Range check error");
}

TEST(Korvo3dExceptions, EachClassIsCaughtByItsOwnName) {
  try {
    // The sibling's handler stands first, so it would take the exception if the two names meant
    // the same class or one derived from the other.
    throw EPBufferException("Cant create pbuffer");
  } catch (const EMatrixExeption&) {
    ADD_FAILURE() << "caught by a sibling class";
  } catch (const EPBufferException& e) {
    EXPECT_EQ(e.Message, "Cant create pbuffer");
    EXPECT_STREQ(e.what(), "Cant create pbuffer");
  }
}

}  // namespace
