/* What a Windows screen reader gets from the game, read through UI
 * Automation's core client functions (those a reader's UI Automation stack
 * rests on), for the Windows tests. Built with mingw-w64; its headers declare
 * too little of the client side, so the few types and numbers used here are
 * declared below and the functions are looked up in UIAutomationCore.dll
 * (a function missing there is named in the output).
 *
 *   uia_client.exe tree TITLE         the window of that title and every
 *                                     element under it, then the focused one
 *   uia_client.exe focus              the element with the keyboard focus
 *   uia_client.exe invoke TITLE NAME  presses the element named NAME under
 *                                     the window through its Invoke pattern
 *   uia_client.exe watch TITLE        prints the focus-changed,
 *                                     property-changed, window and
 *                                     notification events until that window
 *                                     is gone; "ready" once subscribed
 *
 * One fact a line, UTF-8, fields separated by tabs:
 *   window|element|focus  depth=N  name=  type=  help=  description=
 *                         focus=yes|no  box=x,y,w,h  patterns=A,B
 *                         [grid=rows,columns] [cell=row,column] [value=]
 *                         [dialog=yes|no]  via=CALL
 *   event  KIND  ...the sender's fields...  [property=ID value=]  via=CALL
 *   note   CALL  what it answered
 * A value that could not be had reads "?"; the note lines say which call
 * failed and how the fact was had instead. Exit status 0 when the command
 * did what it says, 1 when it could not (no window, no element), 2 on a
 * wrong command line. */
#define COBJMACROS
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* ------------------------------------------------------------ declarations */

typedef void* Node;           /* HUIANODE */
typedef void* EventHandle;    /* HUIAEVENT */

enum { kScopeElement = 1, kScopeChildren = 2, kScopeDescendants = 4, kScopeSubtree = 7 };
enum { kConditionTrue = 0 };
enum { kElementModeFull = 1 };

struct Condition {
    int type;
};
struct CacheRequest {
    struct Condition* view_condition;
    int scope;
    int* properties;
    int property_count;
    int* patterns;
    int pattern_count;
    int element_mode;
};
struct FindParams {
    int max_depth;
    BOOL find_first;
    BOOL exclude_root;
    struct Condition* find_condition;
};
struct EventArgs {
    int type;  /* 0 simple, 1 property changed, 7 notification */
    int event_id;
};
struct PropertyChangedArgs {
    int type;
    int event_id;
    int property_id;
    VARIANT old_value;
    VARIANT new_value;
};
struct NotificationArgs {
    int type;
    int event_id;
    int kind;
    int processing;
    BSTR text;
    BSTR activity_id;
};
typedef void WINAPI EventCallback(struct EventArgs*, SAFEARRAY*, BSTR);

/* Property, pattern, event and control type numbers of UI Automation. */
enum {
    kBoundingRectangle = 30001,
    kControlType = 30003,
    kName = 30005,
    kHasKeyboardFocus = 30008,
    kHelpText = 30013,
    kIsGridItemPatternAvailable = 30029,
    kIsGridPatternAvailable = 30030,
    kIsInvokePatternAvailable = 30031,
    kIsValuePatternAvailable = 30043,
    kIsWindowPatternAvailable = 30044,
    kValueValue = 30045,
    kGridRowCount = 30062,
    kGridColumnCount = 30063,
    kGridItemRow = 30064,
    kGridItemColumn = 30065,
    kFullDescription = 30159,
    kIsDialog = 30174,
};
enum {
    kInvokePattern = 10000,
    kValuePattern = 10002,
    kGridPattern = 10006,
    kGridItemPattern = 10007,
    kWindowPattern = 10009,
};
enum {
    kPropertyChangedEvent = 20004,
    kFocusChangedEvent = 20005,
    kWindowOpenedEvent = 20016,
    kSystemAlertEvent = 20023,
    kLiveRegionChangedEvent = 20024,
    kNotificationEvent = 20035,
};

static const char* const kControlTypes[] = {
    "Button", "Calendar", "CheckBox", "ComboBox", "Edit", "Hyperlink", "Image", "ListItem", "List",
    "Menu", "MenuBar", "MenuItem", "ProgressBar", "RadioButton", "ScrollBar", "Slider", "Spinner",
    "StatusBar", "Tab", "TabItem", "Text", "ToolBar", "ToolTip", "Tree", "TreeItem", "Custom",
    "Group", "Thumb", "DataGrid", "DataItem", "Document", "SplitButton", "Window", "Pane", "Header",
    "HeaderItem", "Table", "TitleBar", "Separator", "SemanticZoom", "AppBar",
};

/* The core client functions, from UIAutomationCore.dll. */
static HRESULT(WINAPI* node_from_handle)(HWND, Node*);
static HRESULT(WINAPI* node_from_focus)(struct CacheRequest*, SAFEARRAY**, BSTR*);
static HRESULT(WINAPI* get_property)(Node, int, VARIANT*);
static HRESULT(WINAPI* find)(Node, struct FindParams*, struct CacheRequest*, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**);
static HRESULT(WINAPI* node_from_variant)(VARIANT*, Node*);
static BOOL(WINAPI* node_release)(Node);
static HRESULT(WINAPI* get_root_node)(Node*);
static HRESULT(WINAPI* add_event)(Node, int, EventCallback*, int, int*, int, struct CacheRequest*, EventHandle*);
static HRESULT(WINAPI* remove_event)(EventHandle);

/* ----------------------------------------------------------------- output */

static CRITICAL_SECTION out_lock;
static HANDLE out;

/* Writes UTF-8 bytes to the standard output as they are. */
static void put(const char* s) {
    DWORD n;
    WriteFile(out, s, (DWORD)strlen(s), &n, NULL);
}

/* A wide string as UTF-8, tabs and line ends written as \t and \n. */
static void put_wide(const wchar_t* w) {
    char buf[4096];
    size_t at = 0;
    for (; w && *w; ++w) {
        if (at > sizeof buf - 16) {
            buf[at] = 0;
            put(buf);
            at = 0;
        }
        if (*w == L'\t' || *w == L'\n' || *w == L'\r' || *w == L'\\') {
            buf[at++] = '\\';
            buf[at++] = *w == L'\t' ? 't' : *w == L'\n' ? 'n' : *w == L'\r' ? 'r' : '\\';
            continue;
        }
        /* A surrogate pair is converted whole. */
        int len = (*w >= 0xD800 && *w <= 0xDBFF && w[1]) ? 2 : 1;
        at += (size_t)WideCharToMultiByte(CP_UTF8, 0, w, len, buf + at, 8, NULL, NULL);
        w += len - 1;
    }
    buf[at] = 0;
    put(buf);
}

static void putf(const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    put(buf);
}

/* ------------------------------------------------------------- properties */

/* An element as either interface gives it: a node of the core functions or
 * an IUIAutomationElement of the COM client (declared by its slots below). */
struct Element {
    Node node;
    IUnknown* com;
};

/* The COM client's methods used here, by their places in the interfaces'
 * tables (IUnknown's three first). */
enum {
    kAutomationElementFromHandle = 6,
    kAutomationGetFocusedElement = 8,
    kAutomationCreateTrueCondition = 21,
    kElementFindAll = 6,
    kElementGetCurrentPropertyValueEx = 11,
    kElementGetCurrentPatternAs = 14,
    kArrayLength = 3,
    kArrayGetElement = 4,
    kInvokePatternInvoke = 3,
};
#define SLOT(object, index) ((*(void***)(object))[index])

static HRESULT element_property(struct Element e, int id, VARIANT* v) {
    if (e.com) {
        /* GetCurrentPropertyValue itself is a stub in wine 10. */
        typedef HRESULT(WINAPI * Get)(IUnknown*, int, BOOL, VARIANT*);
        return ((Get)SLOT(e.com, kElementGetCurrentPropertyValueEx))(e.com, id, FALSE, v);
    }
    return get_property(e.node, id, v);
}

/* The patterns' interfaces of the COM client. */
static const GUID kInvokeIid = {0xfb377fbe, 0x8ea6, 0x46d5, {0x9c, 0x73, 0x64, 0x99, 0x64, 0x2d, 0x30, 0x59}};
static const GUID kValueIid = {0xa94cd8b1, 0x0844, 0x4cd6, {0x9d, 0x2d, 0x64, 0x05, 0x37, 0xab, 0x39, 0xe9}};
static const GUID kGridIid = {0x414c3cdc, 0x856b, 0x4f5b, {0x85, 0x38, 0x31, 0x31, 0xc6, 0x30, 0x25, 0x50}};
static const GUID kGridItemIid = {0x78f8ef57, 0x66c3, 0x4e09, {0xbd, 0x7c, 0xe7, 0x9b, 0x20, 0x04, 0x89, 0x4d}};
static const GUID kWindowIid = {0x0faef453, 0x9208, 0x43ef, {0xbb, 0xb2, 0x3b, 0x48, 0x51, 0x77, 0x86, 0x4f}};

/* The pattern's interface, or NULL; only the COM client gives one, through
 * GetCurrentPatternAs (GetCurrentPattern is a stub in wine 10). */
static IUnknown* element_pattern(struct Element e, int id, HRESULT* hr) {
    IUnknown* pattern = NULL;
    *hr = E_NOTIMPL;
    const GUID* iid = id == kInvokePattern ? &kInvokeIid
                      : id == kValuePattern ? &kValueIid
                      : id == kGridPattern ? &kGridIid
                      : id == kGridItemPattern ? &kGridItemIid
                      : id == kWindowPattern ? &kWindowIid
                                             : NULL;
    if (e.com && iid) {
        typedef HRESULT(WINAPI * Get)(IUnknown*, int, const GUID*, void**);
        *hr = ((Get)SLOT(e.com, kElementGetCurrentPatternAs))(e.com, id, iid, (void**)&pattern);
    }
    return SUCCEEDED(*hr) ? pattern : NULL;
}

/* Whether a property's value is real: not empty, nor the "not supported"
 * object that UI Automation answers for a property that the element lacks. */
static BOOL has_value(const VARIANT* v) { return V_VT(v) != VT_EMPTY && V_VT(v) != VT_UNKNOWN; }

static void put_string_property(const char* field, struct Element node, int id) {
    VARIANT v;
    VariantInit(&v);
    putf("\t%s=", field);
    if (FAILED(element_property(node, id, &v)) || !has_value(&v)) {
        put("?");
    } else if (V_VT(&v) == VT_BSTR) {
        put_wide(V_BSTR(&v));
    } else if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_BSTR))) {
        put_wide(V_BSTR(&v));
    } else {
        put("?");
    }
    VariantClear(&v);
}

/* -1 when the property has no integer value. */
static int int_property(struct Element node, int id) {
    VARIANT v;
    VariantInit(&v);
    int result = -1;
    if (SUCCEEDED(element_property(node, id, &v)) && has_value(&v) && SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4)))
        result = V_I4(&v);
    VariantClear(&v);
    return result;
}

/* 1 true, 0 false, -1 unknown. */
static int bool_property(struct Element node, int id) {
    VARIANT v;
    VariantInit(&v);
    int result = -1;
    if (SUCCEEDED(element_property(node, id, &v)) && V_VT(&v) == VT_BOOL) result = V_BOOL(&v) ? 1 : 0;
    VariantClear(&v);
    return result;
}

static const char* yes_no(int b) { return b < 0 ? "?" : b ? "yes" : "no"; }

/* Whether the element offers a pattern: 1 yes, 0 no, -1 unknown (the core
 * functions give no pattern under every UI Automation: wine's
 * UiaGetPatternProvider and the "is available" properties are not there). */
static int offers(struct Element node, int available_id, int pattern_id) {
    int b = bool_property(node, available_id);
    if (b >= 0) return b;
    HRESULT hr;
    IUnknown* p = element_pattern(node, pattern_id, &hr);
    if (p) IUnknown_Release(p);
    return FAILED(hr) ? -1 : p != NULL;
}

static void put_box(struct Element node) {
    VARIANT v;
    VariantInit(&v);
    put("\tbox=");
    if (SUCCEEDED(element_property(node, kBoundingRectangle, &v)) && V_VT(&v) == (VT_ARRAY | VT_R8) &&
        V_ARRAY(&v)->rgsabound[0].cElements == 4) {
        double* r;
        SafeArrayAccessData(V_ARRAY(&v), (void**)&r);
        putf("%.0f,%.0f,%.0f,%.0f", r[0], r[1], r[2], r[3]);
        SafeArrayUnaccessData(V_ARRAY(&v));
    } else {
        put("?");
    }
    VariantClear(&v);
}

/* One element's line, without its end: the fields listed above. */
static void put_element(const char* kind, struct Element node, int depth) {
    put(kind);
    if (depth >= 0) putf("\tdepth=%d", depth);
    put_string_property("name", node, kName);
    int type = int_property(node, kControlType);
    if (type >= 50000 && type < 50000 + (int)(sizeof kControlTypes / sizeof *kControlTypes))
        putf("\ttype=%s", kControlTypes[type - 50000]);
    else
        putf("\ttype=%d", type);
    put_string_property("help", node, kHelpText);
    put_string_property("description", node, kFullDescription);
    putf("\tfocus=%s", yes_no(bool_property(node, kHasKeyboardFocus)));
    put_box(node);
    static const struct {
        const char* name;
        int available, pattern;
    } patterns[] = {
        {"Invoke", kIsInvokePatternAvailable, kInvokePattern},
        {"Grid", kIsGridPatternAvailable, kGridPattern},
        {"GridItem", kIsGridItemPatternAvailable, kGridItemPattern},
        {"Value", kIsValuePatternAvailable, kValuePattern},
        {"Window", kIsWindowPatternAvailable, kWindowPattern},
    };
    int offered[5];
    BOOL known = TRUE;
    put("\tpatterns=");
    const char* comma = "";
    for (int i = 0; i < 5; ++i) {
        offered[i] = offers(node, patterns[i].available, patterns[i].pattern);
        if (offered[i] < 0) known = FALSE;
        if (offered[i] > 0) {
            putf("%s%s", comma, patterns[i].name);
            comma = ",";
        }
    }
    if (!known) put(*comma ? ",?" : "?");
    if (offered[1] > 0) putf("\tgrid=%d,%d", int_property(node, kGridRowCount), int_property(node, kGridColumnCount));
    if (offered[2] > 0) putf("\tcell=%d,%d", int_property(node, kGridItemRow), int_property(node, kGridItemColumn));
    if (offered[3] > 0) put_string_property("value", node, kValueValue);
    putf("\tdialog=%s", yes_no(bool_property(node, kIsDialog)));
}

/* ------------------------------------------------------------------- tree */

static struct Condition true_condition = {kConditionTrue};
static struct CacheRequest node_only = {&true_condition, kScopeElement, NULL, 0, NULL, 0, kElementModeFull};

/* The nodes in the first column of a UiaFind's or UiaNodeFromFocus's data,
 * in order; returns their number, and the nodes in *nodes (to free). */
static int nodes_of(SAFEARRAY* data, Node** nodes) {
    *nodes = NULL;
    if (!data) return 0;
    /* One column (the node alone was asked for): the elements lie in a row
     * whichever dimension holds them. */
    LONG total = 1;
    for (UINT d = 1; d <= SafeArrayGetDim(data); ++d) {
        LONG low = 0, high = -1;
        SafeArrayGetLBound(data, d, &low);
        SafeArrayGetUBound(data, d, &high);
        total *= high - low + 1;
    }
    if (total <= 0) return 0;
    *nodes = calloc((size_t)total, sizeof(Node));
    VARIANT* cells;
    if (FAILED(SafeArrayAccessData(data, (void**)&cells))) return 0;
    int count = 0;
    for (LONG i = 0; i < total; ++i) {
        Node n = NULL;
        if (SUCCEEDED(node_from_variant(&cells[i], &n)) && n) (*nodes)[count++] = n;
    }
    SafeArrayUnaccessData(data);
    return count;
}

static IUnknown* automation;      /* the COM client, NULL when it cannot be had */
static IUnknown* com_true;        /* its condition that every element meets */
static int printed;

static void put_node(const char* kind, Node node, int depth) {
    struct Element e = {node, NULL};
    put_element(kind, e, depth);
}

/* The COM client's elements that scope finds from element (TreeScope
 * numbers); their number, or -1 when FindAll failed. */
static int com_find(IUnknown* element, int scope, IUnknown*** found) {
    typedef HRESULT(WINAPI * FindAll)(IUnknown*, int, IUnknown*, IUnknown**);
    typedef HRESULT(WINAPI * Length)(IUnknown*, int*);
    typedef HRESULT(WINAPI * Get)(IUnknown*, int, IUnknown**);
    IUnknown* array = NULL;
    *found = NULL;
    HRESULT hr = ((FindAll)SLOT(element, kElementFindAll))(element, scope, com_true, &array);
    if (FAILED(hr)) {
        putf("note\tIUIAutomationElement::FindAll\t0x%08lx\n", (unsigned long)hr);
        return -1;
    }
    if (!array) return 0;  /* wine's answer when none is found */
    int n = 0;
    ((Length)SLOT(array, kArrayLength))(array, &n);
    *found = calloc((size_t)n + 1, sizeof(IUnknown*));
    int count = 0;
    for (int i = 0; i < n; ++i) {
        IUnknown* e = NULL;
        if (SUCCEEDED(((Get)SLOT(array, kArrayGetElement))(array, i, &e)) && e) (*found)[count++] = e;
    }
    IUnknown_Release(array);
    return count;
}

/* The element's children, each with its own below it (the COM client). */
static BOOL put_com_children(IUnknown* element, int depth) {
    IUnknown** children;
    int n = com_find(element, kScopeChildren, &children);
    if (n < 0) return FALSE;
    for (int i = 0; i < n; ++i) {
        struct Element e = {NULL, children[i]};
        put_element("element", e, depth);
        put("\tvia=IUIAutomationElement::FindAll\n");
        ++printed;
        put_com_children(children[i], depth + 1);
        IUnknown_Release(children[i]);
    }
    free(children);
    return TRUE;
}

/* The element's children, each with its own below it (the core functions). */
static void put_children(Node node, int depth) {
    struct FindParams params = {1, FALSE, TRUE, &true_condition};
    SAFEARRAY *data = NULL, *offsets = NULL, *structures = NULL;
    HRESULT hr = find(node, &params, &node_only, &data, &offsets, &structures);
    if (FAILED(hr)) {
        putf("note\tUiaFind(children, depth %d)\t0x%08lx\n", depth, (unsigned long)hr);
        return;
    }
    Node* nodes;
    int n = nodes_of(data, &nodes);
    for (int i = 0; i < n; ++i) {
        put_node("element", nodes[i], depth);
        put("\tvia=UiaFind\n");
        ++printed;
        put_children(nodes[i], depth + 1);
        node_release(nodes[i]);
    }
    free(nodes);
    if (data) SafeArrayDestroy(data);
    if (offsets) SafeArrayDestroy(offsets);
    if (structures) SafeArrayDestroy(structures);
}

/* The focused element as UiaNodeFromFocus gives it; and, when that is no
 * element of the game (wine, with no window manager, answers with its
 * desktop), the element that says it has the keyboard focus among those of
 * every top-level window. */
static int put_focus(void) {
    SAFEARRAY* data = NULL;
    BSTR structure = NULL;
    HRESULT hr = node_from_focus(&node_only, &data, &structure);
    if (FAILED(hr)) {
        putf("note\tUiaNodeFromFocus\t0x%08lx\n", (unsigned long)hr);
        return 1;
    }
    Node* nodes;
    int n = nodes_of(data, &nodes);
    if (n > 0) {
        put_node("focus", nodes[0], -1);
        put("\tvia=UiaNodeFromFocus\n");
    } else {
        put("note\tUiaNodeFromFocus\tno element\n");
    }
    for (int i = 0; i < n; ++i) node_release(nodes[i]);
    free(nodes);
    if (data) SafeArrayDestroy(data);
    SysFreeString(structure);
    return n > 0 ? 0 : 1;
}

static HWND window_of(const wchar_t* title) {
    HWND hwnd = FindWindowW(NULL, title);
    if (!hwnd) put("note\tFindWindowW\tno window of that title\n");
    return hwnd;
}

static Node window_node(HWND hwnd) {
    Node node = NULL;
    HRESULT hr = node_from_handle(hwnd, &node);
    if (FAILED(hr) || !node) {
        putf("note\tUiaNodeFromHandle\t0x%08lx\n", (unsigned long)hr);
        return NULL;
    }
    return node;
}

static IUnknown* window_element(HWND hwnd) {
    if (!automation) return NULL;
    typedef HRESULT(WINAPI * FromHandle)(IUnknown*, HWND, IUnknown**);
    IUnknown* element = NULL;
    HRESULT hr = ((FromHandle)SLOT(automation, kAutomationElementFromHandle))(automation, hwnd, &element);
    if (FAILED(hr) || !element) {
        putf("note\tIUIAutomation::ElementFromHandle\t0x%08lx\n", (unsigned long)hr);
        return NULL;
    }
    return element;
}

/* The window and its elements, through the COM client where it can (it
 * gives the patterns), else through the core functions. */
static int tree(const wchar_t* title) {
    HWND hwnd = window_of(title);
    if (!hwnd) return 1;
    IUnknown* element = window_element(hwnd);
    if (element) {
        struct Element e = {NULL, element};
        put_element("window", e, 0);
        put("\tvia=IUIAutomation::ElementFromHandle\n");
        BOOL listed = put_com_children(element, 1);
        IUnknown_Release(element);
        if (listed) {
            putf("note\tIUIAutomationElement::FindAll\t%d elements under the window\n", printed);
            put_focus();
            return printed > 0 ? 0 : 1;
        }
        put("note\tIUIAutomationElement::FindAll\tfailed: the elements through UiaFind, without their patterns\n");
    }
    Node root = window_node(hwnd);
    if (!root) return 1;
    put_node("window", root, 0);
    put("\tvia=UiaNodeFromHandle\n");
    put_children(root, 1);
    putf("note\tUiaFind\t%d elements under the window\n", printed);
    node_release(root);
    put_focus();
    return printed > 0 ? 0 : 1;
}

/* Presses the element named name under the window through its Invoke
 * pattern (the COM client's: the core functions' is not in wine). */
static int press(const wchar_t* title, const wchar_t* name) {
    HWND hwnd = window_of(title);
    if (!hwnd) return 1;
    IUnknown* window = window_element(hwnd);
    if (!window) return 1;
    IUnknown** found;
    int n = com_find(window, kScopeDescendants, &found);
    IUnknown* hit = NULL;
    for (int i = 0; i < n; ++i) {
        VARIANT v;
        VariantInit(&v);
        struct Element e = {NULL, found[i]};
        if (!hit && SUCCEEDED(element_property(e, kName, &v)) && V_VT(&v) == VT_BSTR && wcscmp(V_BSTR(&v), name) == 0)
            hit = found[i];
        else
            IUnknown_Release(found[i]);
        VariantClear(&v);
    }
    free(found);
    IUnknown_Release(window);
    if (!hit) {
        put("note\tIUIAutomationElement::FindAll\tno element of that name\n");
        return 1;
    }
    struct Element e = {NULL, hit};
    HRESULT hr;
    IUnknown* pattern = element_pattern(e, kInvokePattern, &hr);
    if (!pattern) {
        putf("note\tIUIAutomationElement::GetCurrentPattern(Invoke)\t0x%08lx, no pattern\n", (unsigned long)hr);
        IUnknown_Release(hit);
        return 1;
    }
    typedef HRESULT(WINAPI * Invoke)(IUnknown*);
    hr = ((Invoke)SLOT(pattern, kInvokePatternInvoke))(pattern);
    IUnknown_Release(pattern);
    put_element("invoked", e, -1);
    putf("\tvia=IUIAutomationInvokePattern::Invoke\thr=0x%08lx\n", (unsigned long)hr);
    IUnknown_Release(hit);
    return SUCCEEDED(hr) ? 0 : 1;
}

/* ----------------------------------------------------------------- events */

static void WINAPI on_event(struct EventArgs* args, SAFEARRAY* data, BSTR structure) {
    (void)structure;
    Node* nodes;
    int n = nodes_of(data, &nodes);
    EnterCriticalSection(&out_lock);
    const char* kind = "other";
    switch (args->event_id) {
    case kFocusChangedEvent: kind = "focus-changed"; break;
    case kPropertyChangedEvent: kind = "property-changed"; break;
    case kWindowOpenedEvent: kind = "window-opened"; break;
    case kSystemAlertEvent: kind = "system-alert"; break;
    case kLiveRegionChangedEvent: kind = "live-region-changed"; break;
    case kNotificationEvent: kind = "notification"; break;
    }
    char head[64];
    snprintf(head, sizeof head, "event\t%s", kind);
    if (n > 0) {
        put_node(head, nodes[0], -1);
    } else {
        put(head);
        put("\tname=?");
    }
    if (args->type == 1) {
        struct PropertyChangedArgs* p = (struct PropertyChangedArgs*)args;
        VARIANT v;
        VariantInit(&v);
        putf("\tproperty=%d\tvalue=", p->property_id);
        if (SUCCEEDED(VariantChangeType(&v, &p->new_value, 0, VT_BSTR)))
            put_wide(V_BSTR(&v));
        else
            put("?");
        VariantClear(&v);
    } else if (args->type == 7) {
        struct NotificationArgs* p = (struct NotificationArgs*)args;
        put("\ttext=");
        put_wide(p->text);
    }
    putf("\tvia=UiaAddEvent(%d)\n", args->event_id);
    LeaveCriticalSection(&out_lock);
    for (int i = 0; i < n; ++i) node_release(nodes[i]);
    free(nodes);
}

static int watch(const wchar_t* title) {
    HWND hwnd = window_of(title);
    if (!hwnd) return 1;
    Node root = NULL;
    HRESULT hr = get_root_node(&root);
    if (FAILED(hr) || !root) {
        putf("note\tUiaGetRootNode\t0x%08lx\n", (unsigned long)hr);
        return 1;
    }
    static int properties[] = {kName, kFullDescription, kHelpText, kValueValue, kHasKeyboardFocus};
    static const struct {
        int id;
        const char* name;
    } events[] = {
        {kFocusChangedEvent, "focus-changed"},
        {kPropertyChangedEvent, "property-changed"},
        {kWindowOpenedEvent, "window-opened"},
        {kSystemAlertEvent, "system-alert"},
        {kLiveRegionChangedEvent, "live-region-changed"},
        {kNotificationEvent, "notification"},
    };
    EventHandle handles[sizeof events / sizeof *events] = {0};
    for (size_t i = 0; i < sizeof events / sizeof *events; ++i) {
        int* props = events[i].id == kPropertyChangedEvent ? properties : NULL;
        int count = props ? (int)(sizeof properties / sizeof *properties) : 0;
        hr = add_event(root, events[i].id, on_event, kScopeSubtree, props, count, &node_only, &handles[i]);
        EnterCriticalSection(&out_lock);
        putf("note\tUiaAddEvent(%s)\t%s 0x%08lx\n", events[i].name, SUCCEEDED(hr) ? "subscribed" : "refused",
             (unsigned long)hr);
        LeaveCriticalSection(&out_lock);
    }
    EnterCriticalSection(&out_lock);
    put("ready\n");
    LeaveCriticalSection(&out_lock);
    while (IsWindow(hwnd)) Sleep(100);
    EnterCriticalSection(&out_lock);
    put("note\twatch\tthe window is gone\n");
    LeaveCriticalSection(&out_lock);
    for (size_t i = 0; i < sizeof events / sizeof *events; ++i)
        if (handles[i]) remove_event(handles[i]);
    node_release(root);
    return 0;
}

/* ------------------------------------------------------------------- main */

static BOOL resolve(HMODULE dll, const char* name, void* slot) {
    FARPROC f = GetProcAddress(dll, name);
    if (!f) putf("note\t%s\tnot in UIAutomationCore.dll\n", name);
    memcpy(slot, &f, sizeof f);
    return f != NULL;
}

static int usage(void) {
    put("usage: uia_client.exe tree TITLE | focus | invoke TITLE NAME | watch TITLE\n");
    return 2;
}

int main(void) {
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    InitializeCriticalSection(&out_lock);
    int argc;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return usage();

    HMODULE dll = LoadLibraryW(L"UIAutomationCore.dll");
    if (!dll) {
        put("note\tLoadLibraryW(UIAutomationCore.dll)\tfailed\n");
        return 1;
    }
    BOOL ok = TRUE;
    ok &= resolve(dll, "UiaNodeFromHandle", &node_from_handle);
    ok &= resolve(dll, "UiaNodeFromFocus", &node_from_focus);
    ok &= resolve(dll, "UiaGetPropertyValue", &get_property);
    ok &= resolve(dll, "UiaFind", &find);
    ok &= resolve(dll, "UiaHUiaNodeFromVariant", &node_from_variant);
    ok &= resolve(dll, "UiaNodeRelease", &node_release);
    ok &= resolve(dll, "UiaGetRootNode", &get_root_node);
    ok &= resolve(dll, "UiaAddEvent", &add_event);
    ok &= resolve(dll, "UiaRemoveEvent", &remove_event);
    if (!ok) return 1;
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    static const GUID automation_class = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
    static const GUID automation_iid = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
    HRESULT hr = CoCreateInstance(&automation_class, NULL, CLSCTX_INPROC_SERVER, &automation_iid, (void**)&automation);
    if (SUCCEEDED(hr)) {
        typedef HRESULT(WINAPI * True)(IUnknown*, IUnknown**);
        hr = ((True)SLOT(automation, kAutomationCreateTrueCondition))(automation, &com_true);
    }
    if (FAILED(hr) || !com_true) {
        putf("note\tCoCreateInstance(CUIAutomation)\t0x%08lx: no COM client, no patterns\n", (unsigned long)hr);
        if (automation) IUnknown_Release(automation);
        automation = NULL;
    }

    int status;
    if (wcscmp(argv[1], L"tree") == 0 && argc == 3)
        status = tree(argv[2]);
    else if (wcscmp(argv[1], L"focus") == 0 && argc == 2)
        status = put_focus();
    else if (wcscmp(argv[1], L"invoke") == 0 && argc == 4)
        status = press(argv[2], argv[3]);
    else if (wcscmp(argv[1], L"watch") == 0 && argc == 3)
        status = watch(argv[2]);
    else
        status = usage();
    CoUninitialize();
    return status;
}
