// The live regions (the result line) as screen readers find them through UI
// Automation: marked polite through the system's annotation service while
// the window lives, and unmarked when it goes. Wine's own service does nothing
// (every call answers E_NOTIMPL) and its UI Automation reports LiveSetting as
// not supported, so a stand-in for the service, registered in this process
// for the service's class, records what the form asks of it. (That a new
// point raises the live-region event, and nothing else does, the end-to-end
// test sees from outside, as a screen reader does.)
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/platform/gui/fake_annotation_service.h"
#include "tests/ui/form_fields.h"
#include "tests/ui/layout_file.h"
#include "ui/main.h"

namespace {

// UI Automation's LiveSetting property and its value Polite, written here
// apart from the program on purpose.
constexpr GUID kLiveSetting{0xc12bcd8e,
                            0x2a8e,
                            0x4950,
                            {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// One property set on, or cleared from, an accessible object of a window.
struct Annotation {
  HWND window;
  DWORD object;
  DWORD child;
  GUID property;
  std::optional<LONG> value;  // none: cleared
  bool operator==(const Annotation&) const = default;
};

void PrintTo(const Annotation& annotation, std::ostream* out) {
  wchar_t property[40] = {};
  StringFromGUID2(annotation.property, property, 40);
  *out << "{window " << annotation.window << ", object "
       << static_cast<LONG>(annotation.object) << ", child " << annotation.child
       << ", property " << testing::PrintToString(std::wstring(property))
       << ", "
       << (annotation.value ? "set to " + std::to_string(*annotation.value)
                            : std::string("cleared"))
       << "}";
}

// Records the annotations it is asked for, in order; refuses the rest. It
// lives on the stack of the test, which outlives every reference to it, so
// its reference count means nothing.
class RecordingService final : public FakeAnnotationService {
 public:
  std::vector<Annotation> annotations;

  // IAccPropServices: what a window's live region needs.
  HRESULT WINAPI SetHwndProp(HWND window, DWORD object, DWORD child,
                             MSAAPROPID property, VARIANT value) override {
    annotations.push_back(
        {window, object, child, property,
         value.vt == VT_I4 ? std::optional(value.lVal) : std::nullopt});
    return S_OK;
  }
  HRESULT WINAPI ClearHwndProps(HWND window, DWORD object, DWORD child,
                                const MSAAPROPID* properties,
                                int count) override {
    for (int i = 0; i < count; ++i) {
      annotations.push_back({window, object, child, properties[i], {}});
    }
    return S_OK;
  }
};

// Makes `service` the one this thread's apartment creates for the
// annotation service's class, for the life of the object.
class ServiceStandIn {
 public:
  explicit ServiceStandIn(RecordingService& service) {
    // The apartment the program joins when a live region first speaks; the
    // registration needs it now.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    EXPECT_EQ(CoRegisterClassObject(
                  CLSID_AccPropServices, static_cast<IClassFactory*>(&service),
                  CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  ~ServiceStandIn() { CoRevokeClassObject(cookie_); }
  ServiceStandIn(const ServiceStandIn&) = delete;
  ServiceStandIn& operator=(const ServiceStandIn&) = delete;

 private:
  DWORD cookie_ = 0;
};

// The marks the layout file's live regions get, in the file's order, on the
// windows of `form`: set to `value` (none: cleared).
std::vector<Annotation> MarksOfLiveRegions(ui::TMainForm& form,
                                           std::optional<LONG> value) {
  std::vector<Annotation> marks;
  for (const layout_file::Component& row : layout_file::kComponents) {
    if (!row.live_polite) continue;
    for (const auto& [name, control] : ComponentsOf(form)) {
      if (name == row.name) {
        marks.push_back({control->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                         CHILDID_SELF, kLiveSetting, value});
      }
    }
  }
  return marks;
}

// Marked when they first speak, not when they are made: the service costs
// the window's start a COM apartment and a megabyte. Marked once, however
// often they speak; unmarked when they go.
TEST(LiveRegion, LiveRegionsOfTheLayoutFilePoliteFromTheirFirstWordTillTheyGo) {
  RecordingService service;
  const ServiceStandIn stand_in(service);
  std::optional<ui::TMainForm> form(std::in_place);
  const std::vector<Annotation> set = MarksOfLiveRegions(*form, kPolite);
  const std::vector<Annotation> cleared =
      MarksOfLiveRegions(*form, std::nullopt);
  ASSERT_FALSE(set.empty()) << "no live region in the layout file";
  EXPECT_EQ(service.annotations, std::vector<Annotation>{})
      << "marked before it spoke";

  SetFields(*form, kTypicalFields);
  for (int point = 0; point < 2; ++point) {
    SendMessageW(form->CalcButton.Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(form->ResultLabel.Text(), kTypicalPoint);
    EXPECT_EQ(service.annotations, set) << "after point " << point + 1;
  }

  form.reset();
  std::vector<Annotation> set_then_cleared = set;
  set_then_cleared.insert(set_then_cleared.end(), cleared.begin(),
                          cleared.end());
  EXPECT_EQ(service.annotations, set_then_cleared);
}

// EVENT_OBJECT_LIVEREGIONCHANGED, which our headers give only to programs
// that require Windows 8.
constexpr DWORD kLiveRegionChanged = 0x8019;

// What the live region's window holds when each live-region event is raised,
// read there and then, as a screen reader that reads the line as it hears the
// event does. The hook is in context on this thread: it runs inside the
// program's call that raises the event, not later from the message queue.
std::vector<std::wstring>* heard = nullptr;

void CALLBACK ReadAtTheEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object,
                             LONG child, DWORD, DWORD) {
  if (!heard || object != OBJID_CLIENT || child != CHILDID_SELF) return;
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  heard->push_back(text);
}

// Each point is in the window by the time its event is raised.
TEST(LiveRegion, TheEventFindsTheNewTextInTheWindow) {
  ui::TMainForm form;
  std::vector<std::wstring> texts;
  heard = &texts;
  const HWINEVENTHOOK hook = SetWinEventHook(
      kLiveRegionChanged, kLiveRegionChanged, GetModuleHandleW(nullptr),
      &ReadAtTheEvent, GetCurrentProcessId(), GetCurrentThreadId(),
      WINEVENT_INCONTEXT);
  ASSERT_NE(hook, nullptr);
  // Two points in turn: the second event must not find the first.
  const std::pair<EnteredTexts, std::wstring_view> points[] = {
      {kTypicalFields, kTypicalPoint},
      {{L"0", L"0", L"-45", L"10", L"0", L"45"}, L"x: 5 z: 5"},
  };
  std::vector<std::wstring> expected;
  for (const auto& [fields, point] : points) {
    SetFields(form, fields);
    SendMessageW(form.CalcButton.Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(form.ResultLabel.Text(), point);
    expected.emplace_back(point);
  }
  UnhookWinEvent(hook);
  heard = nullptr;
  EXPECT_EQ(texts, expected);
}

// Each CoInitializeEx of the thread it is registered on, as COM answered it:
// the apartment asked for and the answer. Lives on the stack of its thread,
// which outlives its registration, so its reference count means nothing.
class ApartmentRequests final : public IInitializeSpy {
 public:
  struct Request {
    DWORD apartment;
    HRESULT answer;
  };
  std::vector<Request> requests;

  HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IInitializeSpy) {
      *object = static_cast<IInitializeSpy*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }
  HRESULT WINAPI PreInitialize(DWORD, DWORD) override { return S_OK; }
  HRESULT WINAPI PostInitialize(HRESULT answer, DWORD apartment,
                                DWORD) override {
    requests.push_back({apartment, answer});
    return answer;
  }
  HRESULT WINAPI PreUninitialize(DWORD) override { return S_OK; }
  HRESULT WINAPI PostUninitialize(DWORD) override { return S_OK; }
};

// The thread of a live region's window is a single-threaded apartment once
// it has spoken, as a thread with windows must be: a multithreaded one would
// call the annotation service from wherever COM pleases. A thread of its
// own, that nothing else made an apartment first. And the program asks for
// that apartment itself, with its own request: under Wine the thread ends
// up in one whether the program asks or not, since the system asks for one
// there too as COM arrives (with COINIT_APARTMENTTHREADED alone), and what
// the system joined it may leave.
TEST(LiveRegion, ItsThreadBecomesASingleThreadedApartment) {
  HRESULT found = E_FAIL;
  APTTYPE apartment{};
  ApartmentRequests asked;
  std::thread([&] {
    ui::TMainForm form;
    ULARGE_INTEGER cookie{};
    const HRESULT spying = CoRegisterInitializeSpy(&asked, &cookie);
    SetFields(form, kTypicalFields);
    SendMessageW(form.CalcButton.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.ResultLabel.Text(), kTypicalPoint);
    if (SUCCEEDED(spying)) CoRevokeInitializeSpy(cookie);
    EXPECT_EQ(spying, S_OK) << "CoRegisterInitializeSpy";
    APTTYPEQUALIFIER qualifier{};
    found = CoGetApartmentType(&apartment, &qualifier);
  }).join();
  ASSERT_EQ(found, S_OK) << "in no apartment";
  EXPECT_TRUE(apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA)
      << "apartment type " << apartment;

  // What the program asks for, and COM's answers that grant it (S_FALSE:
  // the thread was in that apartment already, and the program now holds
  // it there too).
  constexpr DWORD kProgramsRequest =
      COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE;
  std::ostringstream seen;
  bool granted = false;
  for (const ApartmentRequests::Request& request : asked.requests) {
    seen << " {apartment " << request.apartment << ", answer 0x" << std::hex
         << static_cast<unsigned long>(request.answer) << std::dec << "}";
    granted = granted || (request.apartment == kProgramsRequest &&
                          (request.answer == S_OK || request.answer == S_FALSE));
  }
  EXPECT_TRUE(granted) << "no request of the program's granted among the "
                          "thread's CoInitializeEx calls:"
                       << seen.str();
}

}  // namespace
