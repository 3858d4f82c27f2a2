// What the setup test cannot read from a shell: a program file's version
// resource and a shortcut's target, icon and AppUserModelID, as Windows
// itself reads them. Plain Win32, so that it reads them independently of
// the programs' own reader and needs nothing of the build beside it.
//
//   setup_probe version FILE     prints the file version "major.minor.revision"
//   setup_probe shortcut LINK    prints target=, icon= and appid= lines;
//                                appid-unsupported in place of appid= when
//                                this system's shell links keep no
//                                AppUserModelID (Wine's do not)
#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// PKEY_AppUserModel_ID, spelt out so that no GUID library is needed.
const PROPERTYKEY kAppIdKey{{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

void printLine(const std::wstring &line)
{
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

template <typename T>
struct Released
{
    T *pointer = nullptr;
    Released() = default;
    Released(const Released &) = delete;
    Released &operator=(const Released &) = delete;
    ~Released()
    {
        if (pointer)
            pointer->Release();
    }
    void **out() { return reinterpret_cast<void **>(&pointer); }
};

int printVersion(const wchar_t *file)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) {
        std::fputs("setup_probe: no version resource\n", stderr);
        return 1;
    }
    std::vector<unsigned char> block(size);
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(file, 0, size, block.data())
        || !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&info), &length) || !info
        || length < sizeof(VS_FIXEDFILEINFO)) {
        std::fputs("setup_probe: unreadable version resource\n", stderr);
        return 1;
    }
    printLine(std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS))
              + L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)));
    return 0;
}

std::wstring appIdOf(IPropertyStore *store)
{
    PROPVARIANT value;
    PropVariantInit(&value);
    std::wstring id;
    if (SUCCEEDED(store->GetValue(kAppIdKey, &value)) && value.vt == VT_LPWSTR && value.pwszVal)
        id = value.pwszVal;
    PropVariantClear(&value);
    return id;
}

// Whether a shell link keeps an id it is given: set one on a link in memory
// and read it back.
bool linksKeepAppIds()
{
    Released<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())))
        return false;
    Released<IPropertyStore> store;
    if (FAILED(link.pointer->QueryInterface(IID_IPropertyStore, store.out())))
        return false;
    wchar_t probe[] = L"porukano.probe";
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPWSTR;
    value.pwszVal = probe;
    if (FAILED(store.pointer->SetValue(kAppIdKey, value)))
        return false;
    return appIdOf(store.pointer) == probe;
}

int printShortcut(const wchar_t *path)
{
    Released<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out()))) {
        std::fputs("setup_probe: no shell link object\n", stderr);
        return 2;
    }
    Released<IPersistFile> file;
    if (FAILED(link.pointer->QueryInterface(IID_IPersistFile, file.out()))
        || FAILED(file.pointer->Load(path, STGM_READ))) {
        std::fputs("setup_probe: cannot read the shortcut\n", stderr);
        return 1;
    }
    wchar_t text[MAX_PATH * 2] = {};
    if (SUCCEEDED(link.pointer->GetPath(text, int(std::size(text)), nullptr, 0)))
        printLine(std::wstring(L"target=") + text);
    int index = 0;
    if (SUCCEEDED(link.pointer->GetIconLocation(text, int(std::size(text)), &index)))
        printLine(std::wstring(L"icon=") + text + L"," + std::to_wstring(index));
    if (!linksKeepAppIds()) {
        printLine(L"appid-unsupported");
        return 0;
    }
    Released<IPropertyStore> store;
    std::wstring id;
    if (SUCCEEDED(link.pointer->QueryInterface(IID_IPropertyStore, store.out())))
        id = appIdOf(store.pointer);
    printLine(L"appid=" + id);
    return 0;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) {
        std::fputs("usage: setup_probe version FILE | shortcut LINK\n", stderr);
        return 2;
    }
    const std::wstring command = argv[1];
    int status = 2;
    if (command == L"version") {
        status = printVersion(argv[2]);
    } else if (command == L"shortcut") {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        status = printShortcut(argv[2]);
        CoUninitialize();
    } else {
        std::fputs("usage: setup_probe version FILE | shortcut LINK\n", stderr);
    }
    LocalFree(argv);
    return status;
}
