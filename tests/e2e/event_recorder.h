#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/probe_json.h"

namespace probe {

// WinEvents, received the way a screen reader receives them: a hook out of
// context on the program's process, whose events come to the hooking thread
// as messages, in the order the program raised them; so the hook has a
// thread of its own that does nothing but pump.
class EventRecorder {
 public:
  void Start(DWORD process) {
    Stop();
    {
      const std::lock_guard lock(mutex_);
      events_.clear();
    }
    process_ = process;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &Pump, this, 0, &thread_id_);
    if (!thread_) Fail("CreateThread");
    WaitForSingleObject(ready_, INFINITE);
    CloseHandle(ready_);
    if (!hooked_) {
      Stop();
      throw Failure("SetWinEventHook failed");
    }
  }

  std::string TakeJson() {
    std::vector<std::string> taken;
    {
      const std::lock_guard lock(mutex_);
      taken.swap(events_);
    }
    std::string json;
    for (const std::string& event : taken) {
      json += (json.empty() ? "" : ", ") + event;
    }
    return "{\"events\": [" + json + "]}";
  }

 private:
  static void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window,
                              LONG object, LONG child, DWORD, DWORD) {
    // The text a screen reader would read now, taken without a message to
    // the program, which may be busy.
    wchar_t text[256] = {};
    if (window) InternalGetWindowText(window, text, 256);
    std::string json =
        "{\"event\": " + Number(event) +
        ", \"hwnd\": " + Number(reinterpret_cast<UINT_PTR>(window)) +
        ", \"object\": " + std::to_string(object) +
        ", \"child\": " + std::to_string(child) + ", \"text\": " +
        Quoted(text) + "}";
    const std::lock_guard lock(recording_->mutex_);
    recording_->events_.push_back(std::move(json));
  }

  static DWORD WINAPI Pump(void* self) {
    auto& recorder = *static_cast<EventRecorder*>(self);
    recording_ = &recorder;
    // The queue that Stop's WM_QUIT goes to, before anyone can stop it.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &Record,
                        recorder.process_, 0, WINEVENT_OUTOFCONTEXT);
    recorder.hooked_ = hook != nullptr;
    SetEvent(recorder.ready_);
    if (!hook) return 1;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
    UnhookWinEvent(hook);
    return 0;
  }

  void Stop() {
    if (!thread_) return;
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

  // The recorder whose thread hooks: the hook's callback takes no context.
  static inline EventRecorder* recording_ = nullptr;

  std::mutex mutex_;
  std::vector<std::string> events_;
  DWORD process_ = 0;
  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD thread_id_ = 0;
  bool hooked_ = false;
};

}  // namespace probe
