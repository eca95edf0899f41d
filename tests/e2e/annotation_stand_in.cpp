// torvanel-annotation-stand-in.dll: a stand-in for the system's annotation
// service, which torvanel-probe registers for COM to create in its place
// while a test runs. Wine's service does nothing, so this one leaves each
// LiveSetting mark, and the apartment of the thread that made it, on the
// window itself as properties (annotation_stand_in.h), where the probe reads
// them from outside. COM loads it when the program first asks for the
// service: the program has marked its result line with nothing of the tests'
// in it. Registered as free-threaded ("Both"), it is made in the asking
// thread's own apartment, whatever that is, so the apartment it sees is the
// program's.
#include <windows.h>

#include <objbase.h>
#include <oleacc.h>

#include "tests/e2e/annotation_stand_in.h"
#include "tests/platform/gui/fake_annotation_service.h"

namespace {

// UI Automation's LiveSetting property, written apart from the program.
constexpr GUID kLiveSetting{0xc12bcd8e,
                            0x2a8e,
                            0x4950,
                            {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};

// Handles as numbers: a property holds a HANDLE.
HANDLE AsProperty(LONG_PTR value) { return reinterpret_cast<HANDLE>(value); }

// One object for the life of the process: the service and its class factory
// at once; its reference count means nothing.
class StandIn final : public FakeAnnotationService {
 public:
  HRESULT WINAPI SetHwndProp(HWND window, DWORD object, DWORD child,
                             MSAAPROPID property, VARIANT value) override {
    if (property != kLiveSetting || value.vt != VT_I4 ||
        object != static_cast<DWORD>(OBJID_CLIENT) || child != CHILDID_SELF) {
      return E_INVALIDARG;
    }
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&apartment, &qualifier))) {
      apartment = static_cast<APTTYPE>(-1);  // none: property 0
    }
    SetPropW(window, annotation_stand_in::kApartmentProperty,
             AsProperty(static_cast<LONG_PTR>(apartment) + 1));
    SetPropW(window, annotation_stand_in::kLiveSettingProperty,
             AsProperty(static_cast<LONG_PTR>(value.lVal) + 1));
    return S_OK;
  }
  HRESULT WINAPI ClearHwndProps(HWND window, DWORD, DWORD,
                                const MSAAPROPID* properties,
                                int count) override {
    for (int i = 0; i < count; ++i) {
      if (properties[i] == kLiveSetting) {
        RemovePropW(window, annotation_stand_in::kLiveSettingProperty);
      }
    }
    return S_OK;
  }
};

StandIn stand_in;

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID id, REFIID interface_id, void** object) {
  if (id != annotation_stand_in::kClass && id != CLSID_AccPropServices) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return stand_in.QueryInterface(interface_id, object);
}

// The marks live in the windows; the DLL stays for the process's life.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
  return S_FALSE;
}
