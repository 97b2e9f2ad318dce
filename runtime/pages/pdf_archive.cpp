#include "runtime/pages/pdf_archive.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <set>

#include "runtime/pages/srgb_profile.h"

namespace runtime::pages {
namespace {

using Object = QPDFObjectHandle;

bool is_name(Object object, const char* name) { return object.isName() && object.getName() == name; }

// The value of `key` in `object`: null when `object` is no dictionary (or a stream's), so that
// a document of another shape reads as missing entries, not as qpdf's warnings.
Object entry(Object object, const char* key) {
  if (object.isStream()) object = object.getDict();
  return object.isDictionary() ? object.getKey(key) : Object::newNull();
}

// The entries of the dictionary `object`; none when it is no dictionary.
std::map<std::string, Object> entries(Object object) {
  return object.isDictionary() ? object.getDictAsMap() : std::map<std::string, Object>();
}

// Walks what a page draws with (its resources, and those of the forms, patterns and Type 3
// fonts in them) and says the first thing PDF/A-1 forbids in it, or "" when there is none.
class ResourceCheck {
 public:
  std::string forbidden_in(Object resources) {
    if (!resources.isDictionary()) return "";
    // An indirect dictionary is walked once, which also ends a form that draws itself.
    if (resources.isIndirect() && !seen_.insert(resources.getObjGen()).second) return "";
    for (auto& [name, state] : entries(entry(resources, "/ExtGState"))) {
      if (std::string fault = in_graphics_state(state); !fault.empty()) return fault;
    }
    for (auto& [name, xobject] : entries(entry(resources, "/XObject"))) {
      if (std::string fault = in_xobject(xobject); !fault.empty()) return fault;
    }
    for (auto& [name, pattern] : entries(entry(resources, "/Pattern"))) {
      if (std::string fault = in_graphics_state(entry(pattern, "/ExtGState")); !fault.empty()) return fault;
      if (std::string fault = forbidden_in(entry(pattern, "/Resources")); !fault.empty()) return fault;
    }
    for (auto& [name, font] : entries(entry(resources, "/Font"))) {
      if (std::string fault = in_font(font); !fault.empty()) return fault;
    }
    return "";
  }

 private:
  static std::string in_graphics_state(Object state) {
    if (!state.isDictionary()) return "";
    if (Object mask = entry(state, "/SMask"); !mask.isNull() && !is_name(mask, "/None")) return "una máscara suave";
    for (const char* alpha : {"/CA", "/ca"}) {
      if (Object value = entry(state, alpha); value.isNumber() && value.getNumericValue() != 1.0) {
        return "transparencia (alfa menor que 1)";
      }
    }
    if (Object blend = entry(state, "/BM"); !blend.isNull() && !is_name(blend, "/Normal") && !is_name(blend, "/Compatible")) {
      return "un modo de fusión";
    }
    return "";
  }

  std::string in_xobject(const Object& xobject) {
    if (is_name(entry(xobject, "/Subtype"), "/Image")) {
      return entry(xobject, "/SMask").isNull() ? "" : "una imagen con máscara suave";
    }
    if (is_name(entry(entry(xobject, "/Group"), "/S"), "/Transparency")) return "un grupo de transparencia";
    return forbidden_in(entry(xobject, "/Resources"));
  }

  std::string in_font(const Object& font) {
    if (is_name(entry(font, "/Subtype"), "/Type3")) return forbidden_in(entry(font, "/Resources"));
    Object described = font;
    if (is_name(entry(font, "/Subtype"), "/Type0")) {
      Object descendants = entry(font, "/DescendantFonts");
      described = descendants.isArray() && descendants.getArrayNItems() > 0 ? descendants.getArrayItem(0) : Object::newNull();
    }
    const Object descriptor = entry(described, "/FontDescriptor");
    for (const char* file : {"/FontFile", "/FontFile2", "/FontFile3"}) {
      if (!entry(descriptor, file).isNull()) return "";
    }
    Object base = entry(font, "/BaseFont");
    return "la fuente " + (base.isName() ? base.getName().substr(1) : std::string("sin nombre")) + " sin incrustar";
  }

  std::set<QPDFObjGen> seen_;
};

Object srgb_output_intent(QPDF& pdf) {
  const std::string_view bytes = srgb_profile();
  Object profile = Object::newStream(&pdf, std::string(bytes));
  profile.getDict().replaceKey("/N", Object::newInteger(3));
  Object intent = Object::newDictionary();
  intent.replaceKey("/Type", Object::newName("/OutputIntent"));
  intent.replaceKey("/S", Object::newName("/GTS_PDFA1"));
  intent.replaceKey("/OutputConditionIdentifier", Object::newString("sRGB IEC61966-2.1"));
  intent.replaceKey("/RegistryName", Object::newString("http://www.color.org"));
  intent.replaceKey("/Info", Object::newString("sRGB IEC61966-2.1"));
  intent.replaceKey("/DestOutputProfile", profile);
  return pdf.makeIndirectObject(intent);
}

}  // namespace

std::string make_pdfa_1b(QPDF& pdf, const ArchiveFacts& facts) {
  ResourceCheck check;
  int number = 0;
  for (Object page : pdf.getAllPages()) {
    ++number;
    std::string fault = check.forbidden_in(QPDFPageObjectHelper(page).getAttribute("/Resources", false));
    if (fault.empty() && page.hasKey("/Annots")) fault = "anotaciones";
    if (!fault.empty()) {
      return "La página " + std::to_string(number) + " no cabe en PDF/A-1b: usa " + fault;
    }
    // The group cairo gives every page asks for transparency the page, as checked, never uses.
    if (is_name(entry(entry(page, "/Group"), "/S"), "/Transparency")) page.removeKey("/Group");
  }
  Object root = pdf.getRoot();
  Object metadata = Object::newStream(&pdf, xmp_packet(facts));
  metadata.getDict().replaceKey("/Type", Object::newName("/Metadata"));
  metadata.getDict().replaceKey("/Subtype", Object::newName("/XML"));
  root.replaceKey("/Metadata", metadata);
  root.replaceKey("/OutputIntents", Object::newArray({srgb_output_intent(pdf)}));
  return "";
}

void write_as_pdfa_1(QPDFWriter& writer) {
  writer.forcePDFVersion("1.4");
  writer.setObjectStreamMode(qpdf_o_disable);
  writer.setNewlineBeforeEndstream(true);
}

}  // namespace runtime::pages
