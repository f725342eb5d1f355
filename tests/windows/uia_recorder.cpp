// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for Windows' UI Automation core (UIAutomationCore.dll), for the
// Windows screen-reader test under Wine, whose own core cannot serve a
// client. Qt's bridge hands it the providers and the events a screen reader
// would get; it answers as the core does when a client listens, and writes
// each event, and the whole tree whenever a window is asked for its root,
// as one JSON line to the file TIRVALO_UIA_LOG names. Everything runs on
// the program's GUI thread, where Qt calls it.
#include <windows.h>

#include <oleauto.h>
#include <uiautomationcore.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The two pattern interfaces that the headers of this mingw-w64 lack, as
// Windows' SDK declares them. Outside the anonymous namespace: there, with
// no implementation in sight, the compiler takes their calls for calls of
// pure virtual functions.
constexpr IID SelectionItemProviderId{
    0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
constexpr IID ToggleProviderId{
    0x56d00bd0, 0xc4f4, 0x433c, {0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92}};
constexpr IID SimpleId{
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
constexpr IID FragmentId{
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};

struct SelectionItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL *selected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple **) = 0;
};
struct ToggleProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int *state) = 0;
};

namespace {

constexpr PROPERTYID ControlType = 30003, HasKeyboardFocus = 30008, IsKeyboardFocusable = 30009,
                     IsEnabled = 30010, HelpText = 30013, Name = 30005, LiveSetting = 30135,
                     FullDescription = 30159;
constexpr PATTERNID SelectionItemPattern = 10010, TogglePattern = 10015;
constexpr NavigateDirection FirstChild = NavigateDirection(3), NextSibling = NavigateDirection(1);

std::FILE *log()
{
    static std::FILE *file = [] {
        wchar_t path[MAX_PATH];
        const DWORD n = GetEnvironmentVariableW(L"TIRVALO_UIA_LOG", path, MAX_PATH);
        return n > 0 && n < MAX_PATH ? _wfopen(path, L"ab") : nullptr;
    }();
    return file;
}

void write(const std::string &line)
{
    if (std::FILE *file = log()) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
    }
}

std::string utf8(const wchar_t *text, int length)
{
    if (!text || length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

// A VARIANT as JSON: a string, a number, a truth or null.
std::string json(const VARIANT &value)
{
    switch (value.vt) {
    case VT_BSTR:
        return quoted(utf8(value.bstrVal, int(SysStringLen(value.bstrVal))));
    case VT_BOOL:
        return value.boolVal ? "true" : "false";
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_R8:
        return std::to_string(value.dblVal);
    default:
        return "null";
    }
}

std::string property(IRawElementProviderSimple *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetPropertyValue(id, &value)))
        return "null";
    std::string out = json(value);
    VariantClear(&value);
    return out;
}

template <class Pattern>
Pattern *pattern(IRawElementProviderSimple *element, PATTERNID id, const IID &kind)
{
    IUnknown *unknown = nullptr;
    if (FAILED(element->GetPatternProvider(id, &unknown)) || !unknown)
        return nullptr;
    Pattern *found = nullptr;
    unknown->QueryInterface(kind, reinterpret_cast<void **>(&found));
    unknown->Release();
    return found;
}

// The element's runtime identifier, which tells apart two elements that
// read the same.
std::string runtimeId(IRawElementProviderSimple *element)
{
    IRawElementProviderFragment *fragment = nullptr;
    if (FAILED(element->QueryInterface(FragmentId, reinterpret_cast<void **>(&fragment))) ||
        !fragment)
        return "null";
    SAFEARRAY *id = nullptr;
    std::string out = "null";
    if (SUCCEEDED(fragment->GetRuntimeId(&id)) && id) {
        LONG low = 0, high = -1;
        SafeArrayGetLBound(id, 1, &low);
        SafeArrayGetUBound(id, 1, &high);
        out = "\"";
        for (LONG i = low; i <= high; ++i) {
            int part = 0;
            SafeArrayGetElement(id, &i, &part);
            if (i > low)
                out += '.';
            out += std::to_string(part);
        }
        out += '"';
        SafeArrayDestroy(id);
    }
    fragment->Release();
    return out;
}

// What a screen reader reads of an element.
std::string describe(IRawElementProviderSimple *element)
{
    if (!element)
        return "null";
    std::string out =
        "{\"id\":" + runtimeId(element) + ",\"type\":" + property(element, ControlType) +
        ",\"name\":" + property(element, Name) + ",\"help\":" + property(element, HelpText) +
        ",\"description\":" + property(element, FullDescription) +
        ",\"focused\":" + property(element, HasKeyboardFocus) +
        ",\"focusable\":" + property(element, IsKeyboardFocusable) +
        ",\"enabled\":" + property(element, IsEnabled) +
        ",\"live\":" + property(element, LiveSetting);
    if (auto *item = pattern<SelectionItemProvider>(element, SelectionItemPattern,
                                                    SelectionItemProviderId)) {
        BOOL selected = FALSE;
        if (SUCCEEDED(item->get_IsSelected(&selected)))
            out += std::string(",\"selected\":") + (selected ? "true" : "false");
        item->Release();
    }
    if (auto *toggle = pattern<ToggleProvider>(element, TogglePattern, ToggleProviderId)) {
        int state = 0;
        if (SUCCEEDED(toggle->get_ToggleState(&state)))
            out += ",\"toggle\":" + std::to_string(state);
        toggle->Release();
    }
    return out + '}';
}

// The tree below `fragment`, depth first, each element with its depth.
void walk(IRawElementProviderFragment *fragment, int depth, std::string &out, int &left)
{
    for (IRawElementProviderFragment *at = fragment; at && left > 0;) {
        --left;
        IRawElementProviderSimple *simple = nullptr;
        at->QueryInterface(SimpleId, reinterpret_cast<void **>(&simple));
        if (out.back() != '[')
            out += ',';
        std::string element = describe(simple);
        if (simple)
            simple->Release();
        out += "{\"depth\":" + std::to_string(depth) + ',' + element.substr(1);
        IRawElementProviderFragment *child = nullptr;
        if (depth < 12 && SUCCEEDED(at->Navigate(FirstChild, &child)) && child)
            walk(child, depth + 1, out, left);
        IRawElementProviderFragment *next = nullptr;
        if (depth == 0 || FAILED(at->Navigate(NextSibling, &next)))
            next = nullptr;
        at->Release();
        at = next;
    }
}

} // namespace

// The entry points Qt looks up by name.
#define EXPORTED extern "C" __declspec(dllexport)
using Element = IRawElementProviderSimple;

EXPORTED BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

// A window answering WM_GETOBJECT: the tree from its root, as a client that
// has just asked for it reads it.
EXPORTED LRESULT WINAPI UiaReturnRawElementProvider(HWND window, WPARAM, LPARAM, Element *root)
{
    if (!root)
        return 0;
    IRawElementProviderFragment *fragment = nullptr;
    if (FAILED(root->QueryInterface(FragmentId, reinterpret_cast<void **>(&fragment))) || !fragment)
        return 0;
    std::string out =
        "{\"tree\":" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) + ",\"elements\":[";
    int left = 400;
    walk(fragment, 0, out, left);
    write(out + "]}");
    return 0;
}

EXPORTED HRESULT WINAPI UiaHostProviderFromHwnd(HWND, Element **host)
{
    if (!host)
        return E_INVALIDARG;
    *host = nullptr;
    return S_OK;
}

EXPORTED HRESULT WINAPI UiaRaiseAutomationEvent(Element *element, EVENTID id)
{
    write("{\"event\":" + std::to_string(id) + ",\"element\":" + describe(element) + '}');
    return S_OK;
}

EXPORTED HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(Element *element, PROPERTYID id,
                                                               VARIANT, VARIANT value)
{
    write("{\"property\":" + std::to_string(id) + ",\"value\":" + json(value) +
          ",\"element\":" + describe(element) + '}');
    return S_OK;
}

EXPORTED HRESULT WINAPI UiaRaiseNotificationEvent(Element *element, int kind, int processing,
                                                  BSTR text, BSTR)
{
    write("{\"notification\":" + quoted(utf8(text, int(SysStringLen(text)))) +
          ",\"kind\":" + std::to_string(kind) + ",\"processing\":" + std::to_string(processing) +
          ",\"element\":" + describe(element) + '}');
    return S_OK;
}
