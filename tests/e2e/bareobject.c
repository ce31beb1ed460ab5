/* bareobject.dll: a COM server whose every class makes an object with no interface but
 * IUnknown. Registered in place of a class's server, it stands for a component that lacks the
 * interfaces a program asks it for. */
#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <windows.h>

static const IID kUnknown = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kClassFactory = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/* One static object serves as both the bare object and its factory: neither is ever freed. */
static HRESULT STDMETHODCALLTYPE bare_query(IUnknown* self, REFIID iid, void** out) {
    *out = IsEqualIID(iid, &kUnknown) ? self : NULL;
    return *out ? S_OK : E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE count(IUnknown* self) {
    (void)self;
    return 1;
}
static IUnknownVtbl bare_vtbl = {bare_query, count, count};
static IUnknown bare = {&bare_vtbl};

static HRESULT STDMETHODCALLTYPE factory_query(IClassFactory* self, REFIID iid, void** out) {
    *out = IsEqualIID(iid, &kUnknown) || IsEqualIID(iid, &kClassFactory) ? self : NULL;
    return *out ? S_OK : E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE factory_count(IClassFactory* self) {
    (void)self;
    return 1;
}
static HRESULT STDMETHODCALLTYPE factory_create(IClassFactory* self, IUnknown* outer, REFIID iid,
                                                void** out) {
    (void)self;
    if (outer) return CLASS_E_NOAGGREGATION;
    return bare_query(&bare, iid, out);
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
