// The base of the tests' stand-ins for the system's annotation service: the
// service and its class factory in one object, which lives as long as every
// reference to it, so its reference count means nothing. Of the service a
// live region uses two methods, which a stand-in gives; the rest refuse.
#pragma once

#include <windows.h>

#include <oleacc.h>

class FakeAnnotationService : public IAccPropServices, public IClassFactory {
 public:
  HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IAccPropServices) {
      *object = static_cast<IAccPropServices*>(this);
    } else if (id == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

  // IClassFactory
  HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID id,
                                void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return QueryInterface(id, object);
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

  // The rest of the service, which a live region has no use for.
  HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID,
                              VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                               IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*,
                            int) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI SetHwndPropStr(HWND, DWORD, DWORD, MSAAPROPID,
                                LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                   IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**,
                                           DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                             DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                    IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*,
                                 int) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**,
                                            DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                              DWORD*) override {
    return E_NOTIMPL;
  }
};
