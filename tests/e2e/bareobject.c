/* bareobject.dll: a COM server whose every class makes an object with no interface but
 * IUnknown. Registered in place of a class's server, it stands for a component that lacks the
 * interfaces a program asks it for. */
#include "com_server.h"

/* One static object, never freed. */
static HRESULT STDMETHODCALLTYPE bare_query(IUnknown* self, REFIID iid, void** out) {
    *out = IsEqualIID(iid, &kUnknownInterface) ? self : NULL;
    return *out ? S_OK : E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE count(IUnknown* self) {
    (void)self;
    return 1;
}
static IUnknownVtbl bare_vtbl = {bare_query, count, count};
static IUnknown bare = {&bare_vtbl};

static HRESULT create_object(REFIID iid, void** out) { return bare_query(&bare, iid, out); }
