// ComPtr, the owner of a COM interface pointer (platform/win32.h): put(), for an out-parameter,
// releases what the owner held first, so that a second call into the same owner leaks nothing.
// Stand-in objects count their references. Built for Windows and run under Wine
// (tests/e2e/CMakeLists.txt); the exit code is the number of failed cases.
#include <cstdio>

#include "platform/win32.h"

namespace {

// An object that counts its references, one of them its own.
class Counted : public IUnknown {
  public:
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

// As a call that hands out an interface through an out-parameter.
void HandOut(Counted& object, void** out) { object.QueryInterface(__uuidof(IUnknown), out); }

int failed = 0;

void Check(const char* what, bool ok) {
    std::printf("%s: %s\n", what, ok ? "ok" : "FAIL");
    failed += !ok;
}

}  // namespace

int main() {
    Counted first, second;
    {
        platform::ComPtr<IUnknown> owner;
        HandOut(first, owner.put());
        HandOut(second, owner.put());
        Check("put() released what the owner held", first.references == 1);
        Check("the owner holds what the second call gave",
              owner.get() == &second && second.references == 2);
    }
    Check("the owner released it at its end", second.references == 1);
    {
        platform::ComPtr<IUnknown> source;
        HandOut(first, source.put());
        platform::ComPtr<IUnknown> asked;
        const bool once = asked.QueryFrom(source, __uuidof(IUnknown));
        const bool twice = asked.QueryFrom(source, __uuidof(IUnknown));
        Check("an interface asked for twice into one owner", once && twice);
    }
    Check("asking twice leaked nothing", first.references == 1);
    return failed;
}
