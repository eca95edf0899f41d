#include "platform/gui/live_regions.h"

#include <oleacc.h>

#include <set>

#include "platform/gui/system_functions.h"

namespace gui {
namespace {

// EVENT_OBJECT_LIVEREGIONCHANGED, Windows 8's, which our headers give only
// to programs that require Windows 8; older Windows hands the number to
// WinEvent hooks like any other.
constexpr DWORD kLiveRegionChangedEvent = 0x8019;

// UI Automation's LiveSetting property, as the annotation service names it
// (LiveSetting_Property_GUID, which MinGW-w64's headers lack).
constexpr MSAAPROPID kLiveSettingProperty{
    0xc12bcd8e,
    0x2a8e,
    0x4950,
    {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};

// The annotation service's class and interface, written out here: the uuid
// library that holds them keeps every ID of the SDK in one object, and
// linking it for these two made the program 35 KB larger.
constexpr CLSID kAnnotationServiceClass{
    0xb5f8350b,
    0x0548,
    0x48b1,
    {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kAnnotationServiceInterface{
    0x6e26e776,
    0x04f0,
    0x495d,
    {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

// The annotation service is a COM object: the first time a window of this
// thread asks for it, the thread becomes a single-threaded apartment, as a
// thread with windows should be, and stays one until the program ends, so
// that the marks last as long as the windows do. Should other code have made
// the thread another kind of apartment first, the service is made in that
// one, or not at all, which only leaves the window unmarked.
//
// ole32's functions are looked up then, not imported: an import would load
// the COM run time into every start of the program, for a service that is
// wanted only once a result appears.
struct Com {
  decltype(kCoInitializeEx)::Type initialize = kCoInitializeEx.LookUp();
  decltype(kCoCreateInstance)::Type create_instance = kCoCreateInstance.LookUp();
};

const Com& ComOnThisThread() {
  static const Com com;
  static thread_local const bool joined =
      com.initialize &&
      SUCCEEDED(com.initialize(
          nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  static_cast<void>(joined);
  return com;
}

// The annotation service, created for each use and released after it as
// Microsoft's own example does: the annotations stay with the window, not
// with the object that made them.
class AnnotationService {
 public:
  AnnotationService() {
    const Com& com = ComOnThisThread();
    if (!com.create_instance ||
        FAILED(com.create_instance(kAnnotationServiceClass, nullptr,
                                   CLSCTX_INPROC_SERVER,
                                   kAnnotationServiceInterface,
                                   reinterpret_cast<void**>(&services_)))) {
      services_ = nullptr;
    }
  }
  ~AnnotationService() {
    if (services_) services_->Release();
  }
  AnnotationService(const AnnotationService&) = delete;
  AnnotationService& operator=(const AnnotationService&) = delete;

  IAccPropServices* operator->() const { return services_; }
  explicit operator bool() const { return services_ != nullptr; }

 private:
  IAccPropServices* services_ = nullptr;
};

}  // namespace

// A failed annotation is dropped on purpose: the live region is a help for
// screen readers where Windows has it, never a reason to stop the program.
void MarkLiveRegion(HWND window, LiveSetting setting) noexcept {
  if (const AnnotationService services{}) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = static_cast<LONG>(setting);
    services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT),
                          CHILDID_SELF, kLiveSettingProperty, value);
  }
}

void UnmarkLiveRegion(HWND window) noexcept {
  if (const AnnotationService services{}) {
    services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT),
                             CHILDID_SELF, &kLiveSettingProperty, 1);
  }
}

void AnnounceLiveRegionChange(HWND window) noexcept {
  NotifyWinEvent(kLiveRegionChangedEvent, window, OBJID_CLIENT, CHILDID_SELF);
}

namespace {

// The windows marked as live regions, on the one thread that makes windows.
std::set<HWND> marked;

}  // namespace

void SpeakAsLiveRegion(HWND window, LiveSetting setting) {
  if (setting == LiveSetting::kOff) return;
  if (marked.insert(window).second) MarkLiveRegion(window, setting);
  AnnounceLiveRegionChange(window);
}

void ForgetLiveRegion(HWND window) noexcept {
  if (marked.erase(window)) UnmarkLiveRegion(window);
}

}  // namespace gui
