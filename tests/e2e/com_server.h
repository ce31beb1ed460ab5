/* com_server.h: the class factory and the exports of a test COM server DLL. The file that
 * includes it defines
 *     static HRESULT create_object(REFIID iid, void** out);
 * which makes the server's object and asks it for `iid`. Every class the DLL is registered for
 * gets such an object; the factory is one static object, never freed. */
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <windows.h>

static HRESULT create_object(REFIID iid, void** out);

static const IID kUnknownInterface = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kClassFactoryInterface = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

static HRESULT STDMETHODCALLTYPE factory_query(IClassFactory* self, REFIID iid, void** out) {
    const BOOL known =
        IsEqualIID(iid, &kUnknownInterface) || IsEqualIID(iid, &kClassFactoryInterface);
    *out = known ? self : NULL;
    return *out ? S_OK : E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE factory_count(IClassFactory* self) {
    (void)self;
    return 1;
}
static HRESULT STDMETHODCALLTYPE factory_create(IClassFactory* self, IUnknown* outer, REFIID iid,
                                                void** out) {
    (void)self;
    *out = NULL;
    return outer ? CLASS_E_NOAGGREGATION : create_object(iid, out);
}
static HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory* self, BOOL lock) {
    (void)self;
    (void)lock;
    return S_OK;
}
static IClassFactoryVtbl factory_vtbl = {factory_query, factory_count, factory_count,
                                         factory_create, factory_lock};
static IClassFactory factory = {&factory_vtbl};

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    (void)clsid;
    return factory_query(&factory, iid, out);
}

__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow(void) { return S_FALSE; }
