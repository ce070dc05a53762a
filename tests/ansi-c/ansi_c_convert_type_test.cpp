/*
 * Feeds lists of C specifier words to ansi_c_convert_typet and compares the resulting type, or the
 * one error message, with a table. The reader works in two steps: read() takes the words from a
 * tree, and write() builds the type or reports an error and throws an int. A second read() on the
 * same reader must forget the first, while the storage flags stay readable after write() has
 * thrown. The fixture's convert() uses a new reader for each list; tests about reuse, qualifiers
 * and flags hold their own.
 */
#include <ansi-c/ansi_c_convert_type.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <string>
#include <vector>

namespace
{
// A specifier tree as the grammar leaves it: the words under a
// "merged_type" at line 12. "T" and "U" stand for typedef names.
typet specifiers(const std::vector<std::string> &words)
{
  typet merged("merged_type");
  merged.add("#location").set("line", "12");
  if(words.empty())
    return merged;
  for(const std::string &word : words)
  {
    typet t(word);
    if(word == "T" || word == "U")
    {
      // A defined type is not a word of its own but a symbol node with the name as its identifier;
      // the other words are nodes whose id is the word.
      t = typet("symbol");
      t.set("identifier", word);
    }
    merged.subtypes().push_back(t);
  }
  return merged;
}

// Results are compared as text, such as "signedbv 32" or "error: conflicting type modifiers", so
// that one table column can hold both outcomes.
class specifier_testt : public c_conversion_testt
{
protected:
  recording_handlert handler;

  // The description of the written type, or "error: " + the one message.
  std::string convert(const typet &tree)
  {
    // The handler outlives the call. Without this, messages of an earlier list would be counted
    // against the present one.
    handler.messages.clear();
    ansi_c_convert_typet reader(handler);
    reader.read(tree);
    // The id is no real type, so a write() that returned without filling in its result would show
    // up in the description.
    typet result("sentinel");
    try
    {
      reader.write(result);
    }
    catch(int e)
    {
      // The thrown value carries no information and is 0; the reason is in the message, and
      // error_flag is set as well.
      EXPECT_EQ(e, 0);
      EXPECT_TRUE(reader.error_flag);
      // A wrong number of messages is returned as text, so it fails in the caller's comparison,
      // where the word list is printed.
      if(handler.messages.size() != 1)
        return "error reported " + std::to_string(handler.messages.size()) + " times";
      const recording_handlert::messaget &m = handler.messages.front();
      EXPECT_EQ(m.level, 1u);
      EXPECT_EQ(m.location.get("line"), "12") << m.text;
      return "error: " + m.text;
    }
    EXPECT_TRUE(handler.messages.empty());
    return describe(result);
  }
};
}

TEST_F(specifier_testt, word_combinations_in_both_data_models)
{
  // The expected messages also fix the order of the checks. Double with T blames the defined type,
  // double with bool blames the float mix, and float with ptr32 does too. Signed, unsigned and
  // ptr32 together give a pointer, so the sign conflict is looked for only after the pointer-size
  // words.
  const char *const conflicting = "error: conflicting type modifiers";
  const char *const float_mix = "error: cannot conbine integer type with float";
  const char *const bool_mod = "error: illegal type modifier for boolean type";

  // Words may repeat and stand in any of the listed orders. Two fixed-size words give the narrower
  // type wherever it stands: int8 with int32 gives 8 bits, int32 with int16 gives 16. One long is
  // 32 or 64 bits wide depending on the data model, a second doubles that, and a third is an
  // error.
  struct caset
  {
    std::vector<std::string> words;
    const char *in32;
    const char *in64; // nullptr: as in32
  } cases[] = {
    // integers and their size words
    {{}, "signedbv 32", nullptr},
    {{"int"}, "signedbv 32", nullptr},
    {{"int", "int"}, "signedbv 32", nullptr},
    {{"signed", "signed"}, "signedbv 32", nullptr},
    {{"auto", "unsigned"}, "unsignedbv 32", nullptr},
    {{"static", "inline"}, "signedbv 32", nullptr},
    {{"unsigned", "char"}, "unsignedbv 8", nullptr},
    {{"signed", "char"}, "signedbv 8", nullptr},
    {{"char", "char"}, "signedbv 8", nullptr},
    {{"short"}, "signedbv 16", nullptr},
    {{"unsigned", "short", "int"}, "unsignedbv 16", nullptr},
    {{"long"}, "signedbv 32", "signedbv 64"},
    {{"unsigned", "long", "int"}, "unsignedbv 32", "unsignedbv 64"},
    {{"long", "long", "int"}, "signedbv 64", "signedbv 128"},
    {{"long", "unsigned", "long"}, "unsignedbv 64", "unsignedbv 128"},
    {{"long", "long", "long"}, "error: illegal type modifier for integer type", nullptr},
    {{"signed", "unsigned", "int"}, conflicting, nullptr},
    {{"char", "long"}, "error: illegal type modifier for char type", nullptr},
    {{"short", "long"}, conflicting, nullptr},
    {{"short", "char"}, conflicting, nullptr},
    // fixed-size words
    {{"int8", "int32"}, "signedbv 8", nullptr},
    {{"int32", "int16"}, "signedbv 16", nullptr},
    {{"unsigned", "int16"}, "unsignedbv 16", nullptr},
    {{"int64", "int"}, "signedbv 64", nullptr},
    {{"short", "int16"}, conflicting, nullptr},
    {{"long", "int32"}, conflicting, nullptr},
    {{"char", "int8"}, conflicting, nullptr},
    // floating types (long double is 128 bits wide in this fixture)
    {{"float"}, "floatbv 32", nullptr},
    {{"double"}, "floatbv 64", nullptr},
    {{"long", "double"}, "floatbv 128", nullptr},
    {{"long", "long", "double"}, "floatbv 128", nullptr},
    {{"long", "long", "long", "double"}, "error: illegal type modifier for float", nullptr},
    {{"long", "float"}, conflicting, nullptr},
    {{"double", "float"}, conflicting, nullptr},
    {{"short", "double"}, float_mix, nullptr},
    {{"unsigned", "float"}, float_mix, nullptr},
    {{"double", "bool"}, float_mix, nullptr},
    {{"float", "ptr32"}, float_mix, nullptr},
    // bool
    {{"bool"}, "bool", nullptr},
    {{"unsigned", "bool"}, bool_mod, nullptr},
    {{"long", "bool"}, bool_mod, nullptr},
    {{"bool", "ptr64"}, bool_mod, nullptr},
    // pointer-size words: nothing else is looked at
    {{"ptr64"}, "pointer -> empty", nullptr},
    {{"int", "ptr32"}, "pointer -> empty", nullptr},
    {{"signed", "unsigned", "ptr32"}, "pointer -> empty", nullptr},
    // defined types
    {{"T"}, "symbol", nullptr},
    {{"static", "T"}, "symbol", nullptr},
    {{"empty"}, "empty", nullptr},
    {{"T", "unsigned"}, "error: illegal type modifier for defined type", nullptr},
    {{"empty", "int"}, "error: illegal type modifier for defined type", nullptr},
    {{"double", "T"}, "error: illegal type modifier for defined type", nullptr},
    {{"T", "U"}, "error: illegal combination of defined types", nullptr},
  };

  for(const bool model64 : {false, true})
  {
    if(model64)
      config.ansi_c.set_64();
    else
      config.ansi_c.set_32();
    // Set after the data model has been chosen, so that the choice cannot replace the 128 bits
    // that the long double rows expect.
    config.ansi_c.long_double_width = 128;

    for(const caset &c : cases)
    {
      std::string words;
      for(const std::string &w : c.words)
        words += w + " ";
      // The second column counts only for the 64-bit model and only where a row fills it in; the
      // other rows must give the same result in both models.
      const char *expected = model64 && c.in64 != nullptr ? c.in64 : c.in32;
      EXPECT_EQ(convert(specifiers(c.words)), expected)
        << words << (model64 ? "(64-bit)" : "(32-bit)");
    }
  }
}

// Only a char without a sign word follows the setting. An explicit signed or unsigned wins in both
// configurations.
TEST_F(specifier_testt, plain_char_follows_the_configuration)
{
  config.ansi_c.char_is_unsigned = true;
  EXPECT_EQ(convert(specifiers({"char"})), "unsignedbv 8");
  EXPECT_EQ(convert(specifiers({"signed", "char"})), "signedbv 8");
  config.ansi_c.char_is_unsigned = false;
  EXPECT_EQ(convert(specifiers({"char"})), "signedbv 8");
  EXPECT_EQ(convert(specifiers({"unsigned", "char"})), "unsignedbv 8");
}

TEST_F(specifier_testt, a_lone_word_and_a_merged_type_without_subtypes)
{
  // A node that is not a merged_type is read as a list of one word.
  typet lone("unsigned");
  EXPECT_EQ(convert(lone), "unsignedbv 32");

  // No "subtypes" child at all: nothing is read.
  typet bare("merged_type");
  // The result is the same as for an empty word list: plain int.
  EXPECT_EQ(convert(bare), "signedbv 32");

  // A tree without a location reports its error without one.
  handler.messages.clear();
  ansi_c_convert_typet reader(handler);
  typet unlocated("merged_type");
  // Only the children are taken over; the location that specifiers() set stays behind on its own
  // node.
  unlocated.subtypes() = specifiers({"T", "U"}).subtypes();
  reader.read(unlocated);
  typet result;
  EXPECT_THROW(reader.write(result), int);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_TRUE(handler.messages[0].location.is_nil());
}

TEST_F(specifier_testt, qualifiers_are_written_onto_every_result)
{
  handler.messages.clear();
  ansi_c_convert_typet reader(handler);

  typet result;
  reader.read(specifiers({"const", "volatile", "int"}));
  reader.write(result);
  EXPECT_EQ(describe(result), "signedbv 32");
  EXPECT_EQ(result.get("#constant"), "1");
  EXPECT_EQ(result.get("#volatile"), "1");
  // A qualifier that was not written has no attribute at all, rather than one with the value 0.
  EXPECT_TRUE(result.find("#restricted").is_nil());

  // A defined type loses its own qualifiers to those of the list.
  typet name("symbol");
  // T brings its own volatile, but the list around it names only const. The result has const
  // alone: the qualifiers of the list replace those of the symbol and are not added to them.
  name.set("identifier", "T");
  name.set("#volatile", "1");
  typet merged("merged_type");
  merged.subtypes().push_back(typet("const"));
  merged.subtypes().push_back(name);
  reader.read(merged);
  reader.write(result);
  EXPECT_EQ(result.get("identifier"), "T");
  EXPECT_EQ(result.get("#constant"), "1");
  EXPECT_TRUE(result.find("#volatile").is_nil());

  reader.read(specifiers({"restricted", "ptr32"}));
  reader.write(result);
  EXPECT_EQ(describe(result), "pointer -> empty");
  EXPECT_EQ(result.get("#restricted"), "1");
  // The const of the earlier lists must reach neither the new pointer nor the result object, which
  // is used for the third time here.
  EXPECT_TRUE(result.find("#constant").is_nil());
}

TEST_F(specifier_testt, storage_words_are_flags_and_read_starts_afresh)
{
  ansi_c_convert_typet reader(handler);
  typet result;

  reader.read(specifiers({"typedef", "extern", "static", "register", "inline", "long", "const"}));
  reader.write(result);
  EXPECT_TRUE(reader.c_storage_spec.is_typedef);
  EXPECT_TRUE(reader.c_storage_spec.is_extern);
  EXPECT_TRUE(reader.c_storage_spec.is_static);
  EXPECT_TRUE(reader.c_storage_spec.is_register);
  EXPECT_TRUE(reader.c_storage_spec.is_inline);
  // Storage words and qualifiers do not count as size words, so the single long among the seven
  // words gives 1.
  EXPECT_EQ(reader.long_count, 1u);

  // A second read forgets the words, flags and qualifiers of the first.
  reader.read(specifiers({"static", "long", "long"}));
  reader.write(result);
  EXPECT_EQ(describe(result), "signedbv 64");
  EXPECT_TRUE(result.find("#constant").is_nil());
  EXPECT_TRUE(reader.c_storage_spec.is_static);
  EXPECT_FALSE(reader.c_storage_spec.is_typedef);
  EXPECT_FALSE(reader.c_storage_spec.is_extern);
  EXPECT_FALSE(reader.c_storage_spec.is_register);
  EXPECT_FALSE(reader.c_storage_spec.is_inline);

  // The flags stay valid after an error.
  reader.read(specifiers({"extern", "unsigned", "float"}));
  // The error comes from write(), when read() has already gone through the words.
  EXPECT_THROW(reader.write(result), int);
  EXPECT_TRUE(reader.c_storage_spec.is_extern);
  // This test never clears the handler, so a count of one also shows that the two earlier lists
  // were accepted without a message.
  EXPECT_TRUE(handler.messages.size() == 1 &&
              handler.messages[0].text == "cannot conbine integer type with float");
}

TEST(c_storage_spec, or_combines_field_by_field)
{
  c_storage_spect a, b;
  a.is_static = true;
  b.is_extern = true;
  b.is_inline = true;
  // Flags set on either side end up in the left operand, and the right one stays as it was.
  a |= b;
  EXPECT_TRUE(a.is_static && a.is_extern && a.is_inline);
  EXPECT_FALSE(a.is_typedef || a.is_register);
  EXPECT_FALSE(b.is_static);
}
