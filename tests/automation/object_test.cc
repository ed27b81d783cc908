// Late-bound calls: name matching, positional / named / by-reference /
// omitted arguments, the default member and the standard error numbers.
#include <gtest/gtest.h>

#include "support/test_util.h"

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "qxcgl/object.h"

namespace qxcgl {
namespace {

// A small described class: Greet(Name, [Times]), Double(ByRef x),
// Title (get/let, default member), Tag(Index) (get/let).
class Sample : public Object {
 public:
  // Starts as "t", which is what the default member and CallDefault read back.
  std::string title = "t";
  // Tag(Index) reads and writes these slots at CLng(Index); the tests use index 2.
  std::string tags[3];
  // Stays -1 until Greet runs, then holds the repeat count Greet used.
  int last_times = -1;
  bool times_missing = false;

  const TypeInfo* type_info() const override {
    // The static local builds the type info once; the pointer returned below stays valid for the
    // rest of the program.
    static const TypeInfo info = [] {
      // The cast holds because these handlers are registered only in Sample's own type info.
      auto self = [](Object& o) -> Sample& { return static_cast<Sample&>(o); };
      // The test below expects this name to give prog id QXCGL.Sample and interface name _Sample.
      return TypeBuilder("Sample", true)
          .Method("Greet", VT::String,
                  [=](Object& o, Params& p) {
                    // True both when Times is left out and when it is passed as Omitted().
                    self(o).times_missing = p.missing(1);
                    // CLng turns the text "3" into 3; the text "many" fails with a type mismatch.
                    int times = p.missing(1) ? 1 : CLng(p[1]);
                    self(o).last_times = times;
                    std::string out;
                    // The copies have no separator, so Name "b" with Times 2 gives "hi bhi b".
                    for (int i = 0; i < times; ++i) out += "hi " + CStr(p[0]);
                    return Variant(out);
                  },
                  {In("Name", VT::String), Opt("Times", VT::Long)})
          .Method("Twice", VT::Empty, [](Object&, Params& p) { p[0] = Variant(CLng(p[0]) * 2); return Variant(); },
                  {Ref("X", VT::Long)})
          .Method("TwiceByVal", VT::Empty, [](Object&, Params& p) { p[0] = Variant(CLng(p[0]) * 2); return Variant(); },
                  {In("X", VT::Long)})
          .Get("Title", VT::String, [=](Object& o, Params&) { return Variant(self(o).title); })
          .Default()
          .Let("Title", VT::String, [=](Object& o, Params& p) { self(o).title = p.value().AsString(); return Variant(); })
          .Get("Tag", VT::String, [=](Object& o, Params& p) { return Variant(self(o).tags[CLng(p[0])]); },
               {In("Index", VT::Long)})
          .Let("Tag", VT::String,
               [=](Object& o, Params& p) { self(o).tags[CLng(p[0])] = p.value().AsString(); return Variant(); },
               {In("Index", VT::Long)})
          .Build();
    }();
    return &info;
  }
};

using testing::ErrorOf;

TEST(LateBound, MembersMatchWithoutRegardToCase) {
  auto s = std::make_shared<Sample>();
  Variant obj(s);
  // Method and property names are matched without regard to case.
  EXPECT_EQ(CStr(Call(obj, "GREET", {"ann"})), "hi ann");
  EXPECT_EQ(CStr(GetProp(obj, "title")), "t");
  LetProp(obj, "TITLE", Variant(12));  // converted to the property's type
  EXPECT_EQ(s->title, "12");
}

TEST(LateBound, NamedAndOmittedArguments) {
  auto s = std::make_shared<Sample>();
  Variant obj(s);
  // Named arguments bind by name, ignoring case and order: Times=2 and Name="b".
  EXPECT_EQ(CStr(Call(obj, "Greet", {Named("times", Variant(2)), Named("Name", Variant("b"))})), "hi bhi b");
  Call(obj, "Greet", {"c"});
  EXPECT_TRUE(s->times_missing);
  Call(obj, "Greet", {"c", Omitted()});
  EXPECT_TRUE(s->times_missing);
  Call(obj, "Greet", {"c", Variant("3")});  // by-value text converted to Long
  EXPECT_EQ(s->last_times, 3);
}

TEST(LateBound, ByReferenceArgumentsWriteBack) {
  Variant obj(std::make_shared<Sample>());
  Variant x(21);
  // Twice's parameter is by reference, so the handler's write to p[0] reaches x: 21 becomes 42.
  Call(obj, "Twice", {ByRef(x)});
  EXPECT_EQ(x, Variant(42));
  Variant y(21);
  Call(obj, "TwiceByVal", {ByRef(y)});  // a by-value parameter works on a copy
  EXPECT_EQ(y, Variant(21));
}

TEST(LateBound, IndexedPropertiesAndDefaultMember) {
  auto s = std::make_shared<Sample>();
  Variant obj(s);
  // Index arguments come after the value being assigned, so this sets Tag(2) to "x".
  LetProp(obj, "Tag", Variant("x"), {Variant(2)});
  EXPECT_EQ(CStr(GetProp(obj, "Tag", {Variant(2)})), "x");
  EXPECT_EQ(CStr(CallDefault(obj)), "t");
  EXPECT_EQ(CStr(obj), "t");  // an object used as a value reads its default member
}

TEST(LateBound, StandardErrors) {
  Variant obj(std::make_shared<Sample>());
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  } cases[] = {
      {"unknown member", [&] { Call(obj, "Nope"); }, err::kNoSuchMember},
      {"unknown named argument", [&] { Call(obj, "Greet", {Named("Whom", Variant("a"))}); }, err::kNamedArgNotFound},
      {"required argument missing", [&] { Call(obj, "Greet"); }, err::kArgNotOptional},
      {"required argument passed as missing", [&] { Call(obj, "Greet", {Omitted()}); }, err::kArgNotOptional},
      {"too many arguments", [&] { Call(obj, "Greet", {"a", Variant(1), Variant(2)}); }, err::kWrongArgCount},
      {"let without a value", [&] { obj.AsObject()->Invoke("Title", CallKind::Let, {}); }, err::kWrongArgCount},
      {"argument of the wrong type", [&] { Call(obj, "Greet", {"a", Variant("many")}); }, err::kTypeMismatch},
      {"call on Nothing", [&] { Call(Variant::Nothing(), "Greet", {"a"}); }, err::kObjectNotSet},
      {"call on a non-object", [&] { Call(Variant(1), "Greet", {"a"}); }, err::kObjectRequired},
      {"no enumerator", [&] { obj.AsObject()->InvokeId(kDispIdNewEnum, CallKind::Method, {}); }, err::kNoSuchMember},
  };
  // ErrorOf gives the number of the error the call raised; c.what labels any row that fails.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.number) << c.what;
}

TEST(TypeLibrary, DispatchIdsFollowSlotOrder) {
  Sample s;
  const TypeInfo& ti = *s.type_info();
  EXPECT_EQ(ti.prog_id, "QXCGL.Sample");
  EXPECT_EQ(ti.interface_name, "_Sample");
  ASSERT_NE(ti.Find("Title", CallKind::Let), nullptr);
  // Title's Let gets the default dispatch id because Title was marked Default(), and Greet,
  // declared first, gets 1.
  EXPECT_EQ(ti.Find("Title", CallKind::Let)->dispid, kDispIdDefault);
  EXPECT_EQ(ti.Find("Greet", CallKind::Method)->dispid, 1);
  // Tag's getter and letter share one dispatch id.
  EXPECT_EQ(ti.Find("Tag", CallKind::Get)->dispid, ti.Find("Tag", CallKind::Let)->dispid);
}

TEST(CreateObject, RegistryIsCaseInsensitiveAndScoped) {
  EXPECT_EQ(ErrorOf([] { CreateObject("Test.Unknown"); }), err::kCannotCreate);
  {
    // The registration holds only while reg is in scope, and the lookup ignores case.
    ScopedRegistration reg("Test.Sample", [] { return std::make_shared<Sample>(); });
    EXPECT_NE(ObjectAs<Sample>(Variant(CreateObject("test.SAMPLE"))), nullptr);
    {
      // A second registration that differs only in case shadows the outer one; its factory returns
      // an empty ObjectPtr, so CreateObject fails with kCannotCreate.
      ScopedRegistration inner("TEST.sample", [] { return ObjectPtr(); });
      EXPECT_EQ(ErrorOf([] { CreateObject("Test.Sample"); }), err::kCannotCreate);
    }
    EXPECT_NE(CreateObject("Test.Sample"), nullptr);  // the outer factory is back
  }
  // Once the outer registration ends, no registration is left for the name.
  EXPECT_FALSE(IsRegistered("Test.Sample"));
}

}  // namespace
}  // namespace qxcgl
