// The demo player: owns the engine device, keeps the parts of the show in timeline order, each
// active in a window of the demo clock, and runs the frame loop (dispatch messages, read the
// clock, update, draw and finish every active part, present, step the clock) until the clock
// passes 129 seconds or the application is asked to end.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "Components/core/Korvo3dBase.h"
#include "platform/rtl/InterfaceList.h"
#include "platform/rtl/Interfaces.h"

class IDemo3dDevice;
class IDemoPart;

// The scene token shared by the player and its parts.
class IDemo3dScene : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{4E015658-60FF-4ECC-A261-76C21B7FB91E}");
};

// The player.
class IDemo3dDevice : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{52C9B0DE-C544-4120-B799-CAA316381FC2}");

  virtual void Init(uint32_t Window, bool HasDevice) = 0;
  virtual void Run() = 0;
  virtual void Stop() = 0;
  virtual TRef<I3dDevice> GetDevice() = 0;
  virtual TRef<IDemo3dScene> GetScene() = 0;
  virtual void AddPart(TRef<IDemoPart> Part, float StartTime, float EndTime) = 0;
};

// A part's attachment to the player and its activity window. It has no identity of its own:
// it is reached as the base of IDemoPart only.
class IBaseDemoPart : public virtual IInterface {
 public:
  using Inherited = IInterface;

  virtual void SetDevice(TRef<IDemo3dDevice> Device) = 0;
  virtual void SetStartTime(float Value) = 0;
  virtual void SetEndTime(float Value) = 0;
  virtual float GetStartTime() = 0;
  virtual float GetEndTime() = 0;
  virtual bool IsAlwaysActive() = 0;
};

// A part's life cycle.
class IDemoPart : public virtual IBaseDemoPart {
 public:
  using Inherited = IBaseDemoPart;
  static constexpr TGUID IID = StringToGUID("{53502779-ED1C-4DFB-AB80-2DF8200E211E}");

  virtual void Init() = 0;
  virtual bool IsEntered() = 0;
  virtual void Enter() = 0;
  virtual void Update() = 0;
  virtual void Draw(bool First) = 0;
  virtual void AfterDraw() = 0;
  virtual void Leave() = 0;
};

// The parts in timeline order; holds a reference to each.
class TDemopartList : public TInterfaceList {
 public:
  TRef<IDemoPart> GetPart(int32_t Index);
};

class TDemo3dScene : public TInterfaced<IDemo3dScene> {};

class TDemo3dDevice : public TInterfaced<IDemo3dDevice> {
 public:
  // A player with every field empty.
  static TRef<IDemo3dDevice> NewDevice();

  void Init(uint32_t Window, bool HasDevice) override;
  void Run() override;
  // Asks the application to end (retrieved by the next message dispatch).
  void Stop() override;
  TRef<I3dDevice> GetDevice() override { return Device; }
  TRef<IDemo3dScene> GetScene() override { return Scene; }
  void AddPart(TRef<IDemoPart> Part, float StartTime, float EndTime) override;

  TRef<I3dDevice> Device;
  TRef<IDemo3dScene> Scene;
  bool Fullscreen = false;
  std::unique_ptr<TDemopartList> Parts;
  uint32_t Window = 0;

 private:
  // One frame of the loop: passes over the parts at clock value t.
  void RunFrame();
};

class TBaseDemoPart : public TInterfaced<IDemoPart> {
 public:
  void SetDevice(TRef<IDemo3dDevice> Device) override;
  void SetStartTime(float Value) override { StartTime = Value; }
  void SetEndTime(float Value) override { EndTime = Value; }
  float GetStartTime() override { return StartTime; }
  float GetEndTime() override { return EndTime; }
  bool IsAlwaysActive() override { return EndTime - StartTime <= 0.0f; }

  // The player the part is attached to. Not counted: the player holds the part, and a counted
  // reference back would keep both alive for ever.
  IDemo3dDevice* DemoDevice = nullptr;
  TRef<I3dDevice> Device;
  TRef<I3dTiming> Timing;
  TRef<IDemo3dScene> Scene;
  float StartTime = 0;
  float EndTime = 0;
};

// The base class of every part of the show. Parts set themselves up in Init, not in a
// constructor of their own.
class TDemoPart : public TBaseDemoPart {
 public:
  void Init() override { Entered = false; }
  bool IsEntered() override { return Entered; }
  void Enter() override { Entered = true; }
  void Update() override {}
  // Sets LocalTime: the demo time since the part's start, unrounded.
  void Draw(bool First) override;
  void AfterDraw() override {}
  void Leave() override { Entered = false; }

  // A new instance of the part class Part, every field empty or zero, as IDemoPart.
  template <class Part>
  static TRef<IDemoPart> NewPart() {
    static_assert(std::is_base_of_v<TDemoPart, Part>);
    return TRef<IDemoPart>(new Part());
  }

  bool Entered = false;
  double LocalTime = 0;
};

// Whether a part is active at clock value t: always, or StartTime <= t < EndTime.
bool IsPartActive(IDemoPart& Part, float t);
