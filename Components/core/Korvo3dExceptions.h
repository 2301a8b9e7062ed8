// The exception classes of the rendering layer, part of the engine's interface unit
// (Korvo3dBase.h includes this file). Each derives from the engine's root exception and adds
// nothing; the renderer raises them by name with the texts of its operations.
#pragma once

#include "Components/core/smallSysUtils.h"

class ENoSceneException : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EMatrixExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EDepthmodeExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EEndpolyExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EEndsceneExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ETextureCoordExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ESetTextureExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ETextureExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ESetRGBModeExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ESetAlphaModeExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EUploadCubemapExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ELineException : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EPointException : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class EPBufferException : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
class ENotImplementedExeption : public smallSysUtils::Exception {
 public:
  using smallSysUtils::Exception::Exception;
};
