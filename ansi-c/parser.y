%{
// The C grammar: an LALR(1) grammar run by the bison parser yyansi_cparse
// over the tokens of the C scanner. Every symbol's value is an index into
// the value stack of `ansi_c_parser`; the actions build the parse tree while
// the parse runs (declarations appended as soon as they are complete). The
// first syntax error ends the parse; nothing aborts on any input.

#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/ansi_c_scanner.h>
#include <ansi-c/ansi_c_tokens.h>
#include <ansi-c/string_constant.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/std_code.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <set>

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

// The automaton's stacks beyond their first 200 entries live in heap
// blocks. An exception thrown by an action or the scanner leaves the parse
// without freeing them; the parser frees what is left (release_stack_blocks).
void *allocate_stack_block(std::size_t size);
void free_stack_block(void *block);
#define YYMALLOC allocate_stack_block
#define YYFREE free_stack_block

// Every value carries the nesting depth of its tree (through the
// automaton's location stack): tokens have depth 0, a reduction starts with
// the deepest of its symbols, and an action that puts trees one level below
// a new one adds 1. Left-recursive chains (a+a+...+a, x[0][0]..., f()()...,
// int x[1][1]...) grow trees without growing the automaton's stack, and
// later walks over the trees recurse once per level; a tree deeper than
// this is refused.
#define YYLLOC_DEFAULT(current, rhs, n)                                      \
  do                                                                         \
  {                                                                          \
    (current).depth = 0;                                                     \
    for(int i_ = 1; i_ <= (n); i_++)                                         \
      (current).depth = std::max((current).depth, YYRHSLOC(rhs, i_).depth);  \
  } while(false)

const unsigned max_nesting = 10000;

void nesting_error(const char *what);

#define DEEPER(location, what)                                               \
  do                                                                         \
  {                                                                          \
    if(++(location).depth > max_nesting)                                     \
    {                                                                        \
      nesting_error(what);                                                   \
      YYABORT;                                                               \
    }                                                                        \
  } while(false)

// The tree at a value-stack index.
#define stack(x) (ansi_c_parser.value_stack[x])

// The automaton's own reports; running out of stack also says how deep the
// parse had gone (the states on the stack) and how deep it may go, so that
// input nested too deeply is told from a machine without memory.
void grammar_error(const char *message, long depth);
#undef yyerror
#define yyerror(message) grammar_error(message, static_cast<long>(yyssp - yyss + 1))


namespace
{
unsigned fresh()
{
  unsigned index;
  _newstack(ansi_c_parser, index);
  return index;
}

// Appends a declaration to the parse tree; `tree` is left holding an empty
// declaration.
void append_declaration(exprt &tree)
{
  ansi_c_parser.parse_tree.declarations.push_back(exprt(QUORVEL_ID("declaration")));
  ansi_c_parser.parse_tree.declarations.back().swap(tree);
}

// Called when a top-level definition is complete: the parse tree holds
// what it made, and no value below it is referred to any more, except the
// look-ahead token's when one was read (its index is in yylval). Dropping
// the rest keeps the value stack at one definition's worth of trees
// instead of every token's tree of the whole unit, and lets later actions
// change trees in place rather than copy nodes still shared with dead
// entries.
void release_values(bool have_lookahead)
{
  std::vector<exprt> &values = ansi_c_parser.value_stack;
  exprt lookahead;
  have_lookahead = have_lookahead && yyansi_clval < values.size();
  if(have_lookahead)
    lookahead.swap(values[yyansi_clval]);
  values.clear();
  if(have_lookahead)
    _newstack(ansi_c_parser, yyansi_clval).swap(lookahead);
}

void append_declaration_copy(const exprt &tree)
{
  ansi_c_parser.parse_tree.declarations.push_back(tree);
}

bool is_constructor(const irept &t)
{
  const irep_idt &id = t.id();
  return id == "pointer" || id == "array" || id == "incomplete_array" || id == "code";
}

// A qualified pointer is a "merged_type" of its qualifiers ending in the
// pointer, so the qualifiers apply to the pointer itself.
bool is_qualified_pointer(const irept &t)
{
  return t.id() == "merged_type" && is_constructor(static_cast<const typet &>(t).subtypes().back());
}

void make_subtype(typet &dest, typet &src)
{
  QUORVEL_ASSERT_MSG(is_constructor(src) || is_qualified_pointer(src),
                     "src is a pointer, array, incomplete_array or code node");

  typet *p = &dest;
  for(;;)
  {
    typet *q = p;
    if(p->id() == "merged_type")
    {
      QUORVEL_ASSERT_MSG(!p->subtypes().empty(), "!p->subtypes().empty()");
      q = &p->subtypes().back();
    }
    if(!is_constructor(*q))
      break;
    p = &q->subtype();
  }

  if(p->id() == "nil")
  {
    p->swap(src);
    return;
  }

  typet old;
  old.swap(*p);
  p->swap(src);

  typet *t = p;
  for(;;)
  {
    if(t->id() == "nil")
    {
      t->swap(old);
      return;
    }
    if(t->id() == "merged_type")
    {
      QUORVEL_ASSERT_MSG(!t->subtypes().empty(), "!p->subtypes().empty()");
      t = &t->subtypes().back();
    }
    else
    {
      QUORVEL_ASSERT_MSG(!t->id().empty(), "false");
      t = &t->subtype();
    }
  }
}

void merge_types(irept &dest, irept &src)
{
  typet &d = static_cast<typet &>(dest);
  if(d.id() != "merged_type")
  {
    const irept location = d.find(QUORVEL_ID("#location"));
    typet merged(QUORVEL_ID("merged_type"));
    merged.move_to_subtypes(d);
    merged.add(QUORVEL_ID("#location")) = location.is_nil() ? irept() : location;
    d.swap(merged);
  }
  d.move_to_subtypes(static_cast<typet &>(src));
}

void do_pointer(unsigned pointer, unsigned declarator)
{
  stack(pointer).id(QUORVEL_ID("pointer"));
  stack(pointer).add(QUORVEL_ID("subtype")).make_nil();
  make_subtype(static_cast<typet &>(static_cast<irept &>(stack(declarator))),
               static_cast<typet &>(static_cast<irept &>(stack(pointer))));
}

// `* qualifiers` as a chain of its own: the qualifiers, then the pointer.
void qualify_pointer(unsigned pointer, unsigned qualifiers)
{
  stack(pointer).id(QUORVEL_ID("pointer"));
  stack(pointer).add(QUORVEL_ID("subtype")).make_nil();
  merge_types(stack(qualifiers), stack(pointer));
}

// `* qualifiers declarator`: the qualified pointer goes where the declared
// name is, so the qualifiers stand on the pointer and not on what it points to.
void do_qualified_pointer(unsigned pointer, unsigned qualifiers, unsigned declarator)
{
  qualify_pointer(pointer, qualifiers);
  make_subtype(static_cast<typet &>(static_cast<irept &>(stack(declarator))),
               static_cast<typet &>(static_cast<irept &>(stack(qualifiers))));
}

void statement(unsigned value, const char *kind)
{
  stack(value).id(QUORVEL_ID("code"));
  stack(value).set(QUORVEL_ID("statement"), kind);
}

void decl_statement(unsigned list, unsigned declaration, unsigned initializer)
{
  exprt s(QUORVEL_ID("code"));
  s.type() = typet(QUORVEL_ID("code"));
  s.set(QUORVEL_ID("statement"), QUORVEL_ID("decl"));
  exprt symbol(QUORVEL_ID("symbol"));
  symbol.set(QUORVEL_ID("identifier"), stack(declaration).get(QUORVEL_ID("name")));
  s.move_to_operands(symbol);

  if(stack(initializer).is_not_nil())
  {
    stack(declaration).add(QUORVEL_ID("value")) = stack(initializer);
    s.copy_to_operands(stack(initializer));
  }

  append_declaration(stack(declaration));
  stack(list).move_to_operands(s);
}

void do_tag(unsigned keyword, unsigned tag_name)
{
  if(stack(tag_name).get(QUORVEL_ID("#id_class")) == "3")
    return;

  exprt declaration;
  ansi_c_parser.new_declaration(stack(keyword), stack(tag_name), declaration, true, true);
  exprt &name = stack(tag_name);
  name.clear();
  name.id(QUORVEL_ID("symbol"));
  name.set(QUORVEL_ID("identifier"), declaration.get(QUORVEL_ID("name")));
  name.add(QUORVEL_ID("#location")) = declaration.find(QUORVEL_ID("#location"));
  typet &type = declaration.type();
  type.id("incomplete_" + type.id_string());
  append_declaration(declaration);
}

void create_function_scope(exprt &declaration)
{
  ansi_c_declarationt &d = to_ansi_c_declaration(declaration);
  ansi_c_parser.function = d.get_base_name();
  ansi_c_parser.new_scope(d.get_base_name().as_string() + "::");

  // A head whose declarator has no parameter list is reduced before the
  // grammar knows whether a body follows (int x y; reduces it too); the
  // definition refuses it once a body has come (function_body).
  typet &type = d.type();
  if(type.id() != "code")
    return;

  unsigned anon = 0;
  for(irept &argument : type.add(QUORVEL_ID("arguments")).get_sub())
  {
    if(argument.id() != "declaration")
      continue;
    ansi_c_declarationt &a = static_cast<ansi_c_declarationt &>(static_cast<exprt &>(argument));
    if(a.type().id() == "incomplete_array")
      a.type().id(QUORVEL_ID("pointer"));
    if(a.get_base_name().empty())
      a.set_base_name("#anon_arg" + std::to_string(anon++));
    a.set_is_argument(true);
    a.set_name(ansi_c_parser.current_scope().prefix + a.get_base_name().as_string());
    append_declaration_copy(a);
    ansi_c_parser.current_scope().name_map[a.get_base_name()].id_class =
      ansi_c_parsert::ID_CLASS_SYMBOL;
  }
}

// Only a function declarator can have a body (int x { } cannot); false
// after reporting the error.
bool function_body(const exprt &head)
{
  if(head.type().id() == "code")
    return true;
  ansi_c_parser.parse_error(
    "`" + head.get(QUORVEL_ID("base_name")).as_string() + "' is defined like a function but is not declared as one",
    "");
  return false;
}

// Reverses a chain of array nodes linked through "subtype" and ending in
// nil: the order in which array_suffix collects them.
void array_chain(irept &chain)
{
  irept reversed;
  reversed.make_nil();
  irept rest;
  rest.swap(chain);
  while(rest.id() == "array" || rest.id() == "incomplete_array")
  {
    irept node;
    node.swap(rest);
    irept &subtype = node.add(QUORVEL_ID("subtype"));
    rest.swap(subtype);
    subtype.swap(reversed);
    reversed.swap(node);
  }
  chain.swap(reversed);
}

void do_enum_members(const typet &enum_type, exprt &members)
{
  exprt value = from_integer(0, int_type());
  if(!members.has_operands())
    return;
  for(exprt &e : members.operands())
  {
    e.type() = enum_type;
    exprt &v = static_cast<exprt &>(e.add(QUORVEL_ID("value")));
    if(v.is_nil())
      v = value;
    exprt symbol(QUORVEL_ID("symbol"));
    symbol.set(QUORVEL_ID("identifier"), e.get(QUORVEL_ID("name")));
    exprt plus(QUORVEL_ID("+"));
    plus.copy_to_operands(symbol, from_integer(1, int_type()));
    value = plus;
    append_declaration_copy(to_ansi_c_declaration(e));
  }
}

void new_block_scope()
{
  unsigned &counter = ansi_c_parser.current_scope().compound_counter;
  counter++;
  ansi_c_parser.new_scope(std::to_string(counter) + "::");
}

void pop_scope()
{
  ansi_c_parser.scopes.pop_back();
}

void set_operator(unsigned value, const char *id)
{
  stack(value).id(id);
}

unsigned binary(unsigned left, unsigned op, const char *id, unsigned right)
{
  const unsigned result = fresh();
  stack(result).id(id);
  stack(result).add(QUORVEL_ID("#location")) = stack(op).find(QUORVEL_ID("#location"));
  stack(result).move_to_operands(stack(left), stack(right));
  return result;
}

unsigned assignment(unsigned left, unsigned op, const char *kind, unsigned right)
{
  const unsigned result = binary(left, op, "sideeffect", right);
  stack(result).set(QUORVEL_ID("statement"), kind);
  return result;
}

void swap_operands(exprt &to, exprt &from)
{
  to.add(QUORVEL_ID("operands")).swap(from.add(QUORVEL_ID("operands")));
}

// The anonymous tag of a struct, union or enum body.
unsigned anonymous_tag(unsigned keyword)
{
  irept symbol(QUORVEL_ID("symbol"));
  unsigned &count = ansi_c_parser.current_scope().anon_count;
  symbol.set(QUORVEL_ID("#base_name"), "#anon" + std::to_string(count++));
  const unsigned t = fresh();
  ansi_c_parser.new_declaration(stack(keyword), symbol, stack(t), true, true);
  return t;
}

unsigned named_tag(unsigned keyword, unsigned name)
{
  const unsigned t = fresh();
  ansi_c_parser.new_declaration(stack(keyword), stack(name), stack(t), true, true);
  return t;
}

unsigned tag_reference(unsigned t)
{
  const unsigned result = fresh();
  stack(result).id(QUORVEL_ID("symbol"));
  stack(result).set(QUORVEL_ID("identifier"), stack(t).get(QUORVEL_ID("name")));
  stack(result).add(QUORVEL_ID("#location")) = stack(t).find(QUORVEL_ID("#location"));
  return result;
}

unsigned struct_body(unsigned t, unsigned members)
{
  typet &type = stack(t).type();
  type.add(QUORVEL_ID("components")).get_sub().swap(stack(members).add(QUORVEL_ID("operands")).get_sub());
  const unsigned result = tag_reference(t);
  append_declaration(stack(t));
  return result;
}

unsigned enum_body(unsigned t, unsigned members)
{
  const unsigned result = tag_reference(t);
  do_enum_members(static_cast<const typet &>(static_cast<const irept &>(stack(result))), stack(members));
  append_declaration(stack(t));
  return result;
}

unsigned member_list(unsigned type, unsigned declarator)
{
  const unsigned result = fresh();
  stack(result).id(QUORVEL_ID("declaration_list"));
  stack(result).add(QUORVEL_ID("declaration_type")) = stack(type);
  exprt m;
  ansi_c_parser.new_declaration(stack(type), stack(declarator), m, false, false);
  stack(result).move_to_operands(m);
  return result;
}

void add_member(unsigned list, unsigned declarator)
{
  exprt m;
  const irept type = stack(list).find(QUORVEL_ID("declaration_type"));
  ansi_c_parser.new_declaration(type, stack(declarator), m, false, false);
  stack(list).move_to_operands(m);
}

unsigned bit_field(unsigned declarator, unsigned width)
{
  if(stack(width).is_nil())
    return declarator;
  stack(width).add(QUORVEL_ID("subtype")).swap(stack(declarator));
  return width;
}

// {declare}: the name is in scope before its initializer is read.
unsigned declare(const irept type, unsigned declarator)
{
  const unsigned d = fresh();
  ansi_c_parser.new_declaration(type, stack(declarator), stack(d), false, true);
  return d;
}

unsigned first_declarator(unsigned specifiers, unsigned d, unsigned initializer)
{
  const unsigned result = fresh();
  stack(result).add(QUORVEL_ID("type")) = stack(specifiers);
  decl_statement(result, d, initializer);
  return result;
}

unsigned code_suffix(unsigned paren)
{
  stack(paren).id(QUORVEL_ID("code"));
  stack(paren).add(QUORVEL_ID("arguments"));
  stack(paren).add(QUORVEL_ID("subtype")).make_nil();
  return paren;
}

unsigned code_suffix(unsigned paren, unsigned parameters)
{
  code_suffix(paren);
  stack(paren).add(QUORVEL_ID("arguments")).get_sub().swap(
    stack(parameters).add(QUORVEL_ID("subtypes")).get_sub());
  pop_scope();
  return paren;
}

unsigned parameter(unsigned type, unsigned declarator)
{
  const unsigned result = fresh();
  ansi_c_parser.new_declaration(stack(type), stack(declarator), stack(result), false, true);
  return result;
}

unsigned parameter(unsigned type)
{
  irept nil;
  nil.make_nil();
  const unsigned result = fresh();
  ansi_c_parser.new_declaration(stack(type), nil, stack(result), false, true);
  return result;
}

unsigned new_list(const char *id, unsigned first, bool as_subtype)
{
  const unsigned result = fresh();
  stack(result).id(id);
  if(as_subtype)
    static_cast<typet &>(static_cast<irept &>(stack(result)))
      .move_to_subtypes(static_cast<typet &>(static_cast<irept &>(stack(first))));
  else
    stack(result).move_to_operands(stack(first));
  return result;
}

void append_subtype(unsigned list, unsigned element)
{
  static_cast<typet &>(static_cast<irept &>(stack(list)))
    .move_to_subtypes(static_cast<typet &>(static_cast<irept &>(stack(element))));
}

// initializer_list → initializer: the tree becomes the first operand of
// its own, emptied entry.
unsigned start_list(unsigned first)
{
  exprt element;
  element.swap(stack(first));
  stack(first).clear();
  if(element.is_not_nil())
    stack(first).move_to_operands(element);
  else
    stack(first).add(QUORVEL_ID("operands"));
  return first;
}

unsigned function_head(const irept type, unsigned declarator)
{
  const unsigned result = fresh();
  ansi_c_parser.new_declaration(type, stack(declarator), stack(result), false, true);
  create_function_scope(stack(result));
  return result;
}

unsigned try_block(unsigned block)
{
  QUORVEL_ASSERT_MSG(stack(block).id() == "code", "expr.id()==\"code\"");
  to_code(stack(block)).make_block();
  codet skip(QUORVEL_ID("skip"));
  codet label(QUORVEL_ID("label"));
  label.set(QUORVEL_ID("label"), QUORVEL_ID("try-exit"));
  label.move_to_operands(skip);
  stack(block).move_to_operands(label);
  return block;
}

// Points the uses of a name in `tree` that meant `outer` at `bound`.
void bind_uses(irept &tree, const irep_idt &base_name, const irep_idt &outer,
               const irep_idt &bound)
{
  std::vector<irept *> todo{&tree};
  while(!todo.empty())
  {
    irept *t = todo.back();
    todo.pop_back();
    if(t->id() == "symbol" && t->get(QUORVEL_ID("#base_name")) == base_name &&
       t->get(QUORVEL_ID("identifier")) == outer)
    {
      t->set(QUORVEL_ID("identifier"), bound);
      continue;
    }
    for(irept &sub : t->get_sub())
      todo.push_back(&sub);
    for(auto &named : t->get_named_sub())
    {
      // An offsetof designator names a member, never the variable.
      if(named.first != "member")
        todo.push_back(&named.second);
    }
  }
}

unsigned quantifier(unsigned keyword, const char *id, unsigned type, unsigned name,
                    unsigned body)
{
  const unsigned result = fresh();
  exprt variable = stack(name);

  // The body was read before the reduction declares the bound variable, so
  // its uses of the name were looked up outside; they mean the bound
  // variable.
  const irep_idt base_name = stack(name).get(QUORVEL_ID("#base_name"));
  std::string outer = base_name.as_string();
  ansi_c_parser.lookup(outer, false);

  ansi_c_parser.new_declaration(stack(type), stack(name), stack(result), false, true);
  bind_uses(stack(body), base_name, outer, stack(result).get(QUORVEL_ID("name")));
  stack(result).id(id);
  stack(result).add(QUORVEL_ID("#location")) = stack(keyword).find(QUORVEL_ID("#location"));
  stack(result).move_to_operands(variable, stack(body));
  pop_scope();
  return result;
}
}
%}

%code requires
{
// Trivially copyable: the automaton moves its stacks bytewise when they
// grow. It starts a parse with a line-and-column location of four numbers,
// which means nothing here.
struct nestingt
{
  unsigned depth = 0;
  nestingt() = default;
  nestingt(unsigned, unsigned, unsigned, unsigned) {}
};
#define YYANSI_CLTYPE_IS_TRIVIAL 1
}

%define api.prefix {yyansi_c}
%define api.value.type {unsigned}
%define parse.error simple
%locations
%define api.location.type {nestingt}
%expect 3

%token TK_AUTO 258 TK_BOOL 259 TK_BREAK 260 TK_CASE 261 TK_CHAR 262 TK_CONST 263
%token TK_CONTINUE 264 TK_DEFAULT 265 TK_DO 266 TK_DOUBLE 267 TK_ELSE 268 TK_ENUM 269
%token TK_EXTERN 270 TK_FLOAT 271 TK_FOR 272 TK_GOTO 273 TK_IF 274 TK_INLINE 275
%token TK_INT 276 TK_LONG 277 TK_REGISTER 278 TK_RETURN 279 TK_SHORT 280 TK_SIGNED 281
%token TK_SIZEOF 282 TK_STATIC 283 TK_STRUCT 284 TK_SWITCH 285 TK_TYPEDEF 286
%token TK_UNION 287 TK_UNSIGNED 288 TK_VOID 289 TK_VOLATILE 290 TK_WHILE 291
%token TK_ARROW 292 TK_INCR 293 TK_DECR 294 TK_SHL 295 TK_SHR 296 TK_LE 297 TK_GE 298
%token TK_EQ 299 TK_NE 300 TK_ANDAND 301 TK_OROR 302 TK_ELLIPSIS 303 TK_MULT_ASSIGN 304
%token TK_DIV_ASSIGN 305 TK_MOD_ASSIGN 306 TK_PLUS_ASSIGN 307 TK_MINUS_ASSIGN 308
%token TK_SHL_ASSIGN 309 TK_SHR_ASSIGN 310 TK_AND_ASSIGN 311 TK_XOR_ASSIGN 312
%token TK_OR_ASSIGN 313 TK_IDENTIFIER 314 TK_TYPEDEF_NAME 315 TK_INTEGER_LITERAL 316
%token TK_FLOAT_LITERAL 317 TK_CHAR_LITERAL 318 TK_STRING_LITERAL 319 TK_INT8 320
%token TK_INT16 321 TK_INT32 322 TK_INT64 323 TK_PTR32 324 TK_PTR64 325 TK_TYPEOF 326
%token TK_GCC_ASM 327 TK_MSC_ASM 328 TK_BUILTIN_VA_ARG 329 TK_OFFSETOF 330
%token TK_ALIGNOF 331 TK_MSC_TRY 332 TK_MSC_FINALLY 333 TK_MSC_EXCEPT 334
%token TK_MSC_LEAVE 335 TK_FORALL 336 TK_EXISTS 337 TK_SCANNER_ERROR 338 TK_SPARE 339
%token TK_PARSE_UNIT 340 TK_PARSE_EXPRESSION 341 TK_PARSE_TYPE 342

%start grammar_start

%%

grammar_start
  : TK_PARSE_UNIT translation_unit_opt
  | TK_PARSE_EXPRESSION expression
    {
      ansi_c_parser.parse_tree.declarations.push_back(exprt(QUORVEL_ID("declaration")));
      ansi_c_parser.parse_tree.declarations.back().swap(stack($2));
    }
  | TK_PARSE_TYPE type_name
  ;

/* ---- expressions ---- */

identifier: TK_IDENTIFIER ;
typedef_name: TK_TYPEDEF_NAME ;
integer_constant: TK_INTEGER_LITERAL ;
floating_constant: TK_FLOAT_LITERAL ;
character_constant: TK_CHAR_LITERAL ;
string_literal: TK_STRING_LITERAL ;

constant
  : integer_constant
  | floating_constant
  | character_constant
  | string_literal_sequence { join_string_constants(stack($1)); }
  ;

/* The later literals wait under the first; the rules that take a sequence
   join them once it is complete. */
string_literal_sequence
  : string_literal
  | string_literal_sequence string_literal
    {
      QUORVEL_ASSERT_MSG(stack($1).id() == "string-constant", "expr.id()==\"string-constant\"");
      QUORVEL_ASSERT_MSG(stack($2).id() == "string-constant", "expr.id()==\"string-constant\"");
      stack($1).move_to_operands(stack($2));
    }
  ;

primary_expression
  : identifier
  | constant
  | '(' expression ')' { $$ = $2; }
  | statement_expression
  | va_arg_expression
  | offsetof_expression
  | alignof_expression
  | quantifier_expression
  ;

statement_expression
  : '(' compound_statement ')'
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("sideeffect"));
      stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("statement_expression"));
      stack($$).add(QUORVEL_ID("#location")) = stack($1).find(QUORVEL_ID("#location"));
      stack($$).move_to_operands(stack($2));
     DEEPER(@$, "expression"); }
  ;

va_arg_expression
  : TK_BUILTIN_VA_ARG '(' assignment_expression ',' type_name ')'
    {
      $$ = $1;
      stack($$).id(QUORVEL_ID("builtin_va_arg"));
      stack($$).move_to_operands(stack($3));
      stack($$).add(QUORVEL_ID("type")).swap(stack($5));
     DEEPER(@$, "expression"); }
  ;

offsetof_expression
  : TK_OFFSETOF '(' type_name ',' offsetof_designator ')'
    {
      $$ = $1;
      stack($$).id(QUORVEL_ID("builtin_offsetof"));
      stack($$).add(QUORVEL_ID("offsetof_type")).swap(stack($3));
      stack($$).add(QUORVEL_ID("member")) = stack($5);
     DEEPER(@$, "expression"); }
  ;

offsetof_designator
  : member_name
    {
      // The member's own name, not what the name means in the scope.
      $$ = $1;
      stack($$).set(QUORVEL_ID("identifier"), stack($1).get(QUORVEL_ID("#base_name")));
    }
  | offsetof_designator '.' member_name
    { $$ = $1; stack($$).set(QUORVEL_ID("#designator_continues"), 1L); }
  | offsetof_designator '[' expression ']'
    { $$ = $1; stack($$).set(QUORVEL_ID("#designator_continues"), 1L); }
  ;

alignof_expression
  : TK_ALIGNOF '(' type_name ')'
    {
      $$ = $1;
      stack($$).id(QUORVEL_ID("constant"));
      stack($$).add(QUORVEL_ID("type")) = irept(QUORVEL_ID("integer"));
      stack($$).set(QUORVEL_ID("value"), QUORVEL_ID("1"));
    }
  ;

quantifier_expression
  : TK_FORALL block_scope '{' type_name identifier ';' expression '}'
    { $$ = quantifier($1, "forall", $4, $5, $7); DEEPER(@$, "expression"); }
  | TK_EXISTS block_scope '{' type_name identifier ';' expression '}'
    { $$ = quantifier($1, "exists", $4, $5, $7); DEEPER(@$, "expression"); }
  ;

postfix_expression
  : primary_expression
  | '(' type_name ')' '{' designated_initializer_list '}'
    {
      exprt list(QUORVEL_ID("designated_initializer_list"));
      swap_operands(list, stack($5));
      $$ = $1;
      set_operator($$, "typecast");
      stack($$).move_to_operands(list);
      stack($$).add(QUORVEL_ID("type")).swap(stack($2));
     DEEPER(@$, "expression"); }
  | '(' type_name ')' '{' initializer_list '}'
    {
      exprt list(QUORVEL_ID("initializer_list"));
      swap_operands(list, stack($5));
      $$ = $1;
      set_operator($$, "typecast");
      stack($$).move_to_operands(list);
      stack($$).add(QUORVEL_ID("type")).swap(stack($2));
     DEEPER(@$, "expression"); }
  | postfix_expression '[' expression ']'
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("index"));
      stack($$).add(QUORVEL_ID("#location")) = stack($2).find(QUORVEL_ID("#location"));
      stack($$).move_to_operands(stack($1), stack($3));
     DEEPER(@$, "expression"); }
  | postfix_expression '(' ')'
    {
      $$ = $2;
      stack($$).id(QUORVEL_ID("sideeffect"));
      exprt::operandst &ops = stack($$).operands();
      ops.resize(2);
      ops[0].swap(stack($1));
      ops[1].clear();
      ops[1].id(QUORVEL_ID("arguments"));
      stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("function_call"));
     DEEPER(@$, "expression"); }
  | postfix_expression '(' argument_expression_list ')'
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("sideeffect"));
      stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("function_call"));
      exprt::operandst &ops = stack($$).operands();
      ops.resize(2);
      ops[0].swap(stack($1));
      ops[1].swap(stack($3));
      ops[1].id(QUORVEL_ID("arguments"));
      stack($$).add(QUORVEL_ID("#location")) = stack($2).find(QUORVEL_ID("#location"));
     DEEPER(@$, "expression"); }
  | postfix_expression '.' member_name
    {
      $$ = $2;
      stack($$).id(QUORVEL_ID("member"));
      stack($$).move_to_operands(stack($1));
      stack($$).set(QUORVEL_ID("component_name"), stack($3).get(QUORVEL_ID("#base_name")));
     DEEPER(@$, "expression"); }
  | postfix_expression TK_ARROW member_name
    {
      $$ = $2;
      stack($$).id(QUORVEL_ID("ptrmember"));
      stack($$).move_to_operands(stack($1));
      stack($$).set(QUORVEL_ID("component_name"), stack($3).get(QUORVEL_ID("#base_name")));
     DEEPER(@$, "expression"); }
  | postfix_expression TK_INCR
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("sideeffect"));
      stack($$).move_to_operands(stack($1));
      stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("postincrement"));
      stack($$).add(QUORVEL_ID("#location")) = stack($2).find(QUORVEL_ID("#location"));
     DEEPER(@$, "expression"); }
  | postfix_expression TK_DECR
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("sideeffect"));
      stack($$).move_to_operands(stack($1));
      stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("postdecrement"));
      stack($$).add(QUORVEL_ID("#location")) = stack($2).find(QUORVEL_ID("#location"));
     DEEPER(@$, "expression"); }
  ;

member_name
  : identifier
  | typedef_name
  ;

argument_expression_list
  : assignment_expression { $$ = new_list("expression_list", $1, false); }
  | argument_expression_list ',' assignment_expression { $$ = $1; stack($$).move_to_operands(stack($3)); }
  ;

unary_expression
  : postfix_expression
  | TK_INCR unary_expression
    { $$ = $1; set_operator($$, "sideeffect"); stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("preincrement")); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | TK_DECR unary_expression
    { $$ = $1; set_operator($$, "sideeffect"); stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("predecrement")); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | '&' cast_expression { $$ = $1; set_operator($$, "address_of"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | '*' cast_expression { $$ = $1; set_operator($$, "dereference"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | '+' cast_expression { $$ = $1; set_operator($$, "unary+"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | '-' cast_expression { $$ = $1; set_operator($$, "unary-"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | '~' cast_expression { $$ = $1; set_operator($$, "bitnot"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | '!' cast_expression { $$ = $1; set_operator($$, "not"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | TK_SIZEOF unary_expression { $$ = $1; set_operator($$, "sizeof"); stack($$).move_to_operands(stack($2));  DEEPER(@$, "expression"); }
  | TK_SIZEOF '(' type_name ')'
    { $$ = $1; set_operator($$, "sizeof"); stack($$).add(QUORVEL_ID("sizeof-type")).swap(stack($3));  DEEPER(@$, "expression"); }
  ;

cast_expression
  : unary_expression
  | '(' type_name ')' cast_expression
    {
      $$ = $1;
      set_operator($$, "typecast");
      stack($$).move_to_operands(stack($4));
      stack($$).add(QUORVEL_ID("type")).swap(stack($2));
     DEEPER(@$, "expression"); }
  ;

multiplicative_expression
  : cast_expression
  | multiplicative_expression '*' cast_expression { $$ = binary($1, $2, "*", $3); DEEPER(@$, "expression"); }
  | multiplicative_expression '/' cast_expression { $$ = binary($1, $2, "/", $3); DEEPER(@$, "expression"); }
  | multiplicative_expression '%' cast_expression { $$ = binary($1, $2, "mod", $3); DEEPER(@$, "expression"); }
  ;

additive_expression
  : multiplicative_expression
  | additive_expression '+' multiplicative_expression { $$ = binary($1, $2, "+", $3); DEEPER(@$, "expression"); }
  | additive_expression '-' multiplicative_expression { $$ = binary($1, $2, "-", $3); DEEPER(@$, "expression"); }
  ;

shift_expression
  : additive_expression
  | shift_expression TK_SHL additive_expression { $$ = binary($1, $2, "shl", $3); DEEPER(@$, "expression"); }
  | shift_expression TK_SHR additive_expression { $$ = binary($1, $2, "shr", $3); DEEPER(@$, "expression"); }
  ;

relational_expression
  : shift_expression
  | relational_expression '<' shift_expression { $$ = binary($1, $2, "<", $3); DEEPER(@$, "expression"); }
  | relational_expression '>' shift_expression { $$ = binary($1, $2, ">", $3); DEEPER(@$, "expression"); }
  | relational_expression TK_LE shift_expression { $$ = binary($1, $2, "<=", $3); DEEPER(@$, "expression"); }
  | relational_expression TK_GE shift_expression { $$ = binary($1, $2, ">=", $3); DEEPER(@$, "expression"); }
  ;

equality_expression
  : relational_expression
  | equality_expression TK_EQ relational_expression { $$ = binary($1, $2, "=", $3); DEEPER(@$, "expression"); }
  | equality_expression TK_NE relational_expression { $$ = binary($1, $2, "notequal", $3); DEEPER(@$, "expression"); }
  ;

and_expression
  : equality_expression
  | and_expression '&' equality_expression { $$ = binary($1, $2, "bitand", $3); DEEPER(@$, "expression"); }
  ;

exclusive_or_expression
  : and_expression
  | exclusive_or_expression '^' and_expression { $$ = binary($1, $2, "bitxor", $3); DEEPER(@$, "expression"); }
  ;

inclusive_or_expression
  : exclusive_or_expression
  | inclusive_or_expression '|' exclusive_or_expression { $$ = binary($1, $2, "bitor", $3); DEEPER(@$, "expression"); }
  ;

logical_and_expression
  : inclusive_or_expression
  | logical_and_expression TK_ANDAND inclusive_or_expression { $$ = binary($1, $2, "and", $3); DEEPER(@$, "expression"); }
  ;

logical_or_expression
  : logical_and_expression
  | logical_or_expression TK_OROR logical_and_expression { $$ = binary($1, $2, "or", $3); DEEPER(@$, "expression"); }
  ;

conditional_expression
  : logical_or_expression
  | logical_or_expression '?' expression ':' conditional_expression
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("if"));
      stack($$).move_to_operands(stack($1), stack($3), stack($5));
     DEEPER(@$, "expression"); }
  | logical_or_expression '?' ':' conditional_expression
    {
      $$ = fresh();
      stack($$).id(QUORVEL_ID("sideeffect"));
      stack($$).set(QUORVEL_ID("statement"), QUORVEL_ID("gcc_conditional_expression"));
      stack($$).move_to_operands(stack($1), stack($4));
     DEEPER(@$, "expression"); }
  ;

assignment_expression
  : conditional_expression
  | cast_expression '=' assignment_expression { $$ = assignment($1, $2, "assign", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_MULT_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign*", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_DIV_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_div", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_MOD_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_mod", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_PLUS_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign+", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_MINUS_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign-", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_SHL_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_shl", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_SHR_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_shr", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_AND_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_bitand", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_XOR_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_bitxor", $3); DEEPER(@$, "expression"); }
  | cast_expression TK_OR_ASSIGN assignment_expression { $$ = assignment($1, $2, "assign_bitor", $3); DEEPER(@$, "expression"); }
  ;

expression
  : assignment_expression
  | expression ',' assignment_expression { $$ = binary($1, $2, "comma", $3); DEEPER(@$, "expression"); }
  ;

constant_expression: assignment_expression ;

optional_expression
  : %empty { $$ = fresh(); }
  | expression
  ;

/* ---- declarations ---- */

declaration
  : declaration_specifier ';' { $$ = fresh(); }
  | type_specifier ';' { $$ = fresh(); }
  | typed_declarator_list ';'
  | untyped_declarator_list ';'
  ;

typed_declarator_list
  : declaration_specifier declarator { $$ = declare(stack($1), $2); } initializer_opt
    { $$ = first_declarator($1, $3, $4); }
  | type_specifier declarator { $$ = declare(stack($1), $2); } initializer_opt
    { $$ = first_declarator($1, $3, $4); }
  | typed_declarator_list ',' declarator { $$ = declare(stack($1).find(QUORVEL_ID("type")), $3); } initializer_opt
    { $$ = $1; decl_statement($$, $4, $5); }
  ;

untyped_declarator_list
  : declaration_qualifier_list identifier_declarator { $$ = declare(stack($1), $2); } initializer_opt
    { $$ = first_declarator($1, $3, $4); }
  | type_qualifier_list identifier_declarator { $$ = declare(stack($1), $2); } initializer_opt
    { $$ = first_declarator($1, $3, $4); }
  | untyped_declarator_list ',' identifier_declarator { $$ = declare(stack($1).find(QUORVEL_ID("type")), $3); } initializer_opt
    { $$ = $1; decl_statement($$, $4, $5); }
  ;

declaration_specifier
  : basic_declaration_specifier
  | tagged_declaration_specifier
  | typedef_declaration_specifier
  ;

type_specifier
  : basic_type_specifier
  | tagged_type_specifier
  | typedef_type_specifier
  | typeof_specifier
  ;

declaration_qualifier_list
  : storage_class_specifier
  | type_qualifier_list storage_class_specifier { merge_types(stack($1), stack($2)); }
  | declaration_qualifier_list declaration_qualifier { merge_types(stack($1), stack($2)); }
  ;

type_qualifier_list
  : type_qualifier
  | type_qualifier_list type_qualifier { merge_types(stack($1), stack($2)); }
  ;

declaration_qualifier
  : storage_class_specifier
  | type_qualifier
  ;

type_qualifier
  : TK_CONST { set_operator($$, "const"); }
  | TK_VOLATILE { set_operator($$, "volatile"); }
  ;

basic_declaration_specifier
  : declaration_qualifier_list basic_type_keyword { merge_types(stack($1), stack($2)); }
  | basic_type_specifier storage_class_specifier { merge_types(stack($1), stack($2)); }
  | basic_declaration_specifier declaration_qualifier { merge_types(stack($1), stack($2)); }
  | basic_declaration_specifier basic_type_keyword { merge_types(stack($1), stack($2)); }
  ;

basic_type_specifier
  : basic_type_keyword
  | type_qualifier_list basic_type_keyword { merge_types(stack($1), stack($2)); }
  | basic_type_specifier type_qualifier { merge_types(stack($1), stack($2)); }
  | basic_type_specifier basic_type_keyword { merge_types(stack($1), stack($2)); }
  ;

tagged_declaration_specifier
  : declaration_qualifier_list tagged_type { merge_types(stack($1), stack($2)); }
  | tagged_type_specifier storage_class_specifier { merge_types(stack($1), stack($2)); }
  | tagged_declaration_specifier declaration_qualifier { merge_types(stack($1), stack($2)); }
  ;

tagged_type_specifier
  : tagged_type
  | type_qualifier_list tagged_type { merge_types(stack($1), stack($2)); }
  | tagged_type_specifier type_qualifier { merge_types(stack($1), stack($2)); }
  ;

typedef_declaration_specifier
  : typedef_type_specifier storage_class_specifier { merge_types(stack($1), stack($2)); }
  | declaration_qualifier_list typedef_name { merge_types(stack($1), stack($2)); }
  | typedef_declaration_specifier declaration_qualifier { merge_types(stack($1), stack($2)); }
  ;

typedef_type_specifier
  : typedef_name
  | type_qualifier_list typedef_name { merge_types(stack($1), stack($2)); }
  | typedef_type_specifier type_qualifier { merge_types(stack($1), stack($2)); }
  ;

typeof_specifier
  : TK_TYPEOF '(' expression ')'
    {
      $$ = $3;
      typet type_of(QUORVEL_ID("type_of"));
      type_of.subtype() = static_cast<const typet &>(static_cast<const irept &>(stack($3)));
      type_of.add(QUORVEL_ID("#location")) = stack($3).find(QUORVEL_ID("#location"));
      type_of.set(QUORVEL_ID("#is_expression"), 1L);
      stack($$).swap(type_of);
    }
  | TK_TYPEOF '(' typeof_type ')'
    {
      $$ = $3;
      typet type_of(QUORVEL_ID("type_of"));
      type_of.subtype() = static_cast<const typet &>(static_cast<const irept &>(stack($3)));
      type_of.add(QUORVEL_ID("#location")) = stack($3).find(QUORVEL_ID("#location"));
      type_of.set(QUORVEL_ID("#is_expression"), 0L);
      stack($$).swap(type_of);
    }
  ;

typeof_type
  : type_specifier
  | typeof_type '*'
    {
      $$ = $1;
      typet pointer(QUORVEL_ID("pointer"));
      pointer.add(QUORVEL_ID("#location")) = stack($1).find(QUORVEL_ID("#location"));
      pointer.subtype().swap(static_cast<irept &>(stack($1)));
      stack($$).swap(pointer);
     DEEPER(@$, "type"); }
  ;

storage_class_specifier
  : TK_TYPEDEF { set_operator($$, "typedef"); }
  | TK_EXTERN { set_operator($$, "extern"); }
  | TK_STATIC { set_operator($$, "static"); }
  | TK_AUTO { set_operator($$, "auto"); }
  | TK_REGISTER { set_operator($$, "register"); }
  | TK_INLINE { set_operator($$, "inline"); }
  ;

basic_type_keyword
  : TK_INT { set_operator($$, "int"); }
  | TK_INT8 { set_operator($$, "int8"); }
  | TK_INT16 { set_operator($$, "int16"); }
  | TK_INT32 { set_operator($$, "int32"); }
  | TK_INT64 { set_operator($$, "int64"); }
  | TK_PTR32 { set_operator($$, "ptr32"); }
  | TK_PTR64 { set_operator($$, "ptr64"); }
  | TK_CHAR { set_operator($$, "char"); }
  | TK_SHORT { set_operator($$, "short"); }
  | TK_LONG { set_operator($$, "long"); }
  | TK_FLOAT { set_operator($$, "float"); }
  | TK_DOUBLE { set_operator($$, "double"); }
  | TK_SIGNED { set_operator($$, "signed"); }
  | TK_UNSIGNED { set_operator($$, "unsigned"); }
  | TK_VOID { set_operator($$, "empty"); }
  | TK_BOOL { set_operator($$, "bool"); }
  ;

tagged_type
  : struct_or_union_specifier
  | enum_specifier
  ;

struct_or_union
  : TK_STRUCT { set_operator($$, "struct"); }
  | TK_UNION { set_operator($$, "union"); }
  ;

struct_or_union_specifier
  : struct_or_union { $$ = anonymous_tag($1); } '{' member_declaration_list_opt '}'
    { $$ = struct_body($2, $4); }
  | struct_or_union identifier_or_typedef_name
    {
      $$ = named_tag($1, $2);
      exprt incomplete = stack($$);
      incomplete.type().id("incomplete_" + incomplete.type().id_string());
      append_declaration_copy(incomplete);
    }
    '{' member_declaration_list_opt '}'
    { $$ = struct_body($3, $5); }
  | struct_or_union identifier_or_typedef_name { do_tag($1, $2); $$ = $2; }
  ;

identifier_or_typedef_name
  : identifier
  | typedef_name
  ;

member_declaration_list_opt
  : %empty { $$ = fresh(); stack($$).id(QUORVEL_ID("declaration_list")); }
  | member_declaration_list
  ;

member_declaration_list
  : member_declaration
  | member_declaration_list member_declaration
    {
      QUORVEL_ASSERT(stack($1).id() == "declaration_list");
      QUORVEL_ASSERT(stack($2).id() == "declaration_list");
      $$ = $1;
      if(stack($2).has_operands())
        for(exprt &m : stack($2).operands())
          stack($$).copy_to_operands(m);
      stack($2).clear();
    }
  ;

member_declaration
  : typed_member_declarator_list ';'
  | untyped_member_declarator_list ';'
  | ';' { $$ = fresh(); stack($$).id(QUORVEL_ID("declaration_list")); }
  ;

typed_member_declarator_list
  : type_specifier member_declarator { $$ = member_list($1, $2); }
  | typed_member_declarator_list ',' member_declarator { $$ = $1; add_member($$, $3); }
  ;

untyped_member_declarator_list
  : type_qualifier_list untyped_member_declarator { $$ = member_list($1, $2); }
  | untyped_member_declarator_list ',' untyped_member_declarator { $$ = $1; add_member($$, $3); }
  ;

member_declarator
  : declarator bit_field_width_opt { $$ = bit_field($1, $2); }
  | %empty { $$ = fresh(); }
  | bit_field_width { $$ = $1; stack($$).add(QUORVEL_ID("subtype")).make_nil(); }
  ;

untyped_member_declarator
  : identifier_declarator {} bit_field_width_opt { $$ = bit_field($1, $3); }
  | bit_field_width { $$ = $1; stack($$).add(QUORVEL_ID("subtype")).make_nil(); }
  ;

bit_field_width_opt
  : %empty { $$ = fresh(); }
  | bit_field_width
  ;

bit_field_width
  : ':' constant_expression
    { $$ = $1; set_operator($$, "c_bitfield"); stack($$).add(QUORVEL_ID("size")) = stack($2); }
  ;

enum_keyword
  : TK_ENUM { set_operator($$, "c_enum"); }
  ;

enum_specifier
  : enum_keyword { $$ = anonymous_tag($1); append_declaration_copy(stack($$)); }
    '{' enumerator_list '}'
    { $$ = enum_body($2, $4); }
  | enum_keyword identifier_or_typedef_name { $$ = named_tag($1, $2); append_declaration_copy(stack($$)); }
    '{' enumerator_list '}'
    { $$ = enum_body($3, $5); }
  | enum_keyword identifier_or_typedef_name { do_tag($1, $2); $$ = $2; }
  ;

enumerator_list
  : enumerator { $$ = new_list("nil", $1, false); }
  | enumerator_list ',' enumerator { $$ = $1; stack($$).move_to_operands(stack($3)); }
  | enumerator_list ','
  ;

enumerator
  : identifier_or_typedef_name enumerator_value_opt
    {
      $$ = fresh();
      ansi_c_parser.new_declaration(irept(QUORVEL_ID("enum")), stack($1), stack($$), false, true);
      stack($$).set(QUORVEL_ID("is_macro"), 1L);
      stack($$).add(QUORVEL_ID("value")).swap(stack($2));
    }
  ;

enumerator_value_opt
  : %empty { $$ = fresh(); }
  | '=' constant_expression { $$ = $2; }
  ;

initializer_opt
  : %empty { $$ = fresh(); }
  | '=' initializer { $$ = $2; }
  ;

initializer
  : constant_expression
  | '{' initializer_list '}'
    {
      $$ = $1;
      set_operator($$, "constant");
      stack($$).add(QUORVEL_ID("type")) = irept(QUORVEL_ID("incomplete_array"));
      swap_operands(stack($$), stack($2));
    }
  | '{' initializer_list ',' '}'
    {
      $$ = $1;
      set_operator($$, "constant");
      stack($$).add(QUORVEL_ID("type")) = irept(QUORVEL_ID("incomplete_array"));
      swap_operands(stack($$), stack($2));
    }
  | '{' designated_initializer_list '}'
    {
      $$ = $1;
      set_operator($$, "designated_initializer_list");
      swap_operands(stack($$), stack($2));
    }
  ;

initializer_list
  : initializer
    {
      $$ = $1;
      exprt element;
      element.swap(stack($1));
      stack($$).clear();
      stack($$).move_to_operands(element);
    }
  | initializer_list ',' initializer { $$ = $1; stack($$).move_to_operands(stack($3)); }
  ;

designated_initializer_list
  : designated_initializer { $$ = start_list($1); }
  | designated_initializer_list ',' designated_initializer
    { $$ = $1; if(stack($3).is_not_nil()) stack($$).move_to_operands(stack($3)); }
  ;

designated_initializer
  : %empty { $$ = fresh(); }
  | '.' identifier '=' initializer
    {
      $$ = $1;
      set_operator($$, "designated_initializer");
      stack($$).set(QUORVEL_ID("component_name"), stack($2).get(QUORVEL_ID("#base_name")));
      stack($$).move_to_operands(stack($4));
    }
  | '[' constant_expression ']' '=' initializer
    {
      // An array element's designator: the value, then the index.
      $$ = $1;
      set_operator($$, "designated_initializer");
      stack($$).move_to_operands(stack($5), stack($2));
    }
  ;

/* ---- declarators ---- */

declarator
  : identifier_declarator
  | typedef_name_declarator
  ;

identifier_declarator
  : prefixed_identifier_declarator
  | parenthesized_identifier
  ;

prefixed_identifier_declarator
  : postfixed_identifier_declarator
  | '*' identifier_declarator { $$ = $2; do_pointer($1, $2); }
  | '*' type_qualifier_list identifier_declarator
    { $$ = $3; do_qualified_pointer($1, $2, $3); }
  ;

postfixed_identifier_declarator
  : parenthesized_identifier declarator_suffix
    { $$ = $1; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($1))), static_cast<typet &>(static_cast<irept &>(stack($2)))); }
  | '(' prefixed_identifier_declarator ')' { $$ = $2; }
  | '(' prefixed_identifier_declarator ')' declarator_suffix
    { $$ = $2; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($2))), static_cast<typet &>(static_cast<irept &>(stack($4)))); }
  ;

parenthesized_identifier
  : identifier
  | '(' parenthesized_identifier ')' { $$ = $2; }
  ;

typedef_name_declarator
  : parenthesized_typedef_declarator
  | bare_typedef_declarator
  ;

bare_typedef_declarator
  : typedef_name
  | typedef_name declarator_suffix
    { $$ = $1; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($1))), static_cast<typet &>(static_cast<irept &>(stack($2)))); }
  | starred_typedef_declarator
  ;

starred_typedef_declarator
  : grouped_starred_typedef_declarator
  | '*' bare_typedef_declarator { $$ = $2; do_pointer($1, $2); }
  | '*' type_qualifier_list bare_typedef_declarator
    { $$ = $3; do_qualified_pointer($1, $2, $3); }
  ;

grouped_starred_typedef_declarator
  : '(' starred_typedef_declarator ')' { $$ = $2; }
  | '(' starred_typedef_declarator ')' declarator_suffix
    { $$ = $2; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($2))), static_cast<typet &>(static_cast<irept &>(stack($4)))); }
  ;

parenthesized_typedef_declarator
  : parenthesized_postfix_typedef_declarator
  | '*' '(' parenthesized_typedef_name ')' { $$ = $3; do_pointer($1, $3); }
  | '*' type_qualifier_list '(' parenthesized_typedef_name ')'
    { $$ = $4; do_qualified_pointer($1, $2, $4); }
  | '*' parenthesized_typedef_declarator { $$ = $2; do_pointer($1, $2); }
  | '*' type_qualifier_list parenthesized_typedef_declarator
    { $$ = $3; do_qualified_pointer($1, $2, $3); }
  ;

parenthesized_postfix_typedef_declarator
  : '(' parenthesized_typedef_declarator ')' { $$ = $2; }
  | '(' parenthesized_typedef_name declarator_suffix ')'
    { $$ = $2; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($2))), static_cast<typet &>(static_cast<irept &>(stack($3)))); }
  | '(' parenthesized_typedef_declarator ')' declarator_suffix
    { $$ = $2; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($2))), static_cast<typet &>(static_cast<irept &>(stack($4)))); }
  ;

parenthesized_typedef_name
  : '(' parenthesized_typedef_name ')' { $$ = $2; }
  /* The name itself: treated like the declarator without the parentheses. */
  | typedef_name
  ;

declarator_suffix
  : array_suffix { array_chain(stack($1)); }
  | '(' ')' { $$ = code_suffix($1); }
  | '(' { new_block_scope(); } parameter_type_list ')' { $$ = code_suffix($1, $3); }
  ;

parameter_declarator_suffix
  : array_suffix { array_chain(stack($1)); }
  | '(' ')' { $$ = code_suffix($1); }
  | '(' { new_block_scope(); } parameter_type_list ')' { $$ = code_suffix($1, $3); }
  ;

array_suffix
  : '[' ']' { $$ = $1; set_operator($$, "incomplete_array"); stack($$).add(QUORVEL_ID("subtype")).make_nil();  DEEPER(@$, "declarator"); }
  | '[' constant_expression ']'
    { $$ = $1; set_operator($$, "array"); stack($$).add(QUORVEL_ID("size")).swap(stack($2)); stack($$).add(QUORVEL_ID("subtype")).make_nil();  DEEPER(@$, "declarator"); }
  | array_suffix '[' constant_expression ']'
    {
      // The new array belongs at the inner end of the chain. The chain is
      // kept innermost first while it grows, so that a long run of
      // suffixes costs linear time; array_chain puts it in order.
      set_operator($2, "array");
      stack($2).add(QUORVEL_ID("size")).swap(stack($3));
      stack($2).add(QUORVEL_ID("subtype")).swap(stack($1));
      $$ = $1;
      stack($$).swap(stack($2));
      DEEPER(@$, "declarator");
    }
  ;

parameter_type_list
  : parameter_list
  | identifier_list
  | parameter_list ',' TK_ELLIPSIS
    { $$ = $1; typet ellipsis(QUORVEL_ID("ansi_c_ellipsis")); static_cast<typet &>(static_cast<irept &>(stack($$))).move_to_subtypes(ellipsis); }
  ;

parameter_list
  : parameter_declaration { $$ = new_list("arguments", $1, true); }
  | parameter_list ',' parameter_declaration { $$ = $1; append_subtype($$, $3); }
  ;

identifier_list
  : identifier_parameter { $$ = new_list("arguments", $1, true); }
  | identifier_list ',' identifier_parameter { $$ = $1; append_subtype($$, $3); }
  ;

identifier_parameter
  : identifier
    {
      $$ = fresh();
      ansi_c_parser.new_declaration(irept(QUORVEL_ID("KnR")), stack($1), stack($$), false, true);
    }
  ;

parameter_declaration
  : declaration_specifier { $$ = parameter($1); }
  | declaration_specifier parameter_abstract_declarator { $$ = parameter($1, $2); }
  | declaration_specifier identifier_declarator { $$ = parameter($1, $2); }
  | declaration_specifier bare_typedef_declarator { $$ = parameter($1, $2); }
  | declaration_qualifier_list { $$ = parameter($1); }
  | declaration_qualifier_list parameter_abstract_declarator { $$ = parameter($1, $2); }
  | declaration_qualifier_list identifier_declarator { $$ = parameter($1, $2); }
  | type_specifier { $$ = parameter($1); }
  | type_specifier parameter_abstract_declarator { $$ = parameter($1, $2); }
  | type_specifier identifier_declarator { $$ = parameter($1, $2); }
  | type_specifier bare_typedef_declarator { $$ = parameter($1, $2); }
  | type_qualifier_list { $$ = parameter($1); }
  | type_qualifier_list parameter_abstract_declarator { $$ = parameter($1, $2); }
  | type_qualifier_list identifier_declarator { $$ = parameter($1, $2); }
  ;

abstract_declarator
  : pointer_abstract_declarator
  | grouped_abstract_declarator
  | declarator_suffix
  ;

parameter_abstract_declarator
  : parameter_pointer_abstract_declarator
  | parameter_grouped_abstract_declarator
  ;

pointer_abstract_declarator
  : '*' { $$ = $1; set_operator($$, "pointer"); stack($$).add(QUORVEL_ID("subtype")).make_nil(); }
  | '*' type_qualifier_list
    { $$ = $2; qualify_pointer($1, $2); }
  | '*' abstract_declarator { $$ = $2; do_pointer($1, $2); }
  | '*' type_qualifier_list abstract_declarator
    { $$ = $3; do_qualified_pointer($1, $2, $3); }
  ;

parameter_pointer_abstract_declarator
  : '*' { $$ = $1; set_operator($$, "pointer"); stack($$).add(QUORVEL_ID("subtype")).make_nil(); }
  | '*' type_qualifier_list
    { $$ = $2; qualify_pointer($1, $2); }
  | '*' parameter_abstract_declarator { $$ = $2; do_pointer($1, $2); }
  | '*' type_qualifier_list parameter_abstract_declarator
    { $$ = $3; do_qualified_pointer($1, $2, $3); }
  ;

grouped_abstract_declarator
  : '(' pointer_abstract_declarator ')' { $$ = $2; }
  | '(' grouped_abstract_declarator ')' { $$ = $2; }
  | '(' declarator_suffix ')' { $$ = $2; }
  | '(' pointer_abstract_declarator ')' declarator_suffix
    { $$ = $2; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($2))), static_cast<typet &>(static_cast<irept &>(stack($4)))); }
  ;

parameter_grouped_abstract_declarator
  : '(' parameter_pointer_abstract_declarator ')' { $$ = $2; }
  | '(' parameter_grouped_abstract_declarator ')' { $$ = $2; }
  | parameter_declarator_suffix
  | '(' parameter_pointer_abstract_declarator ')' parameter_declarator_suffix
    { $$ = $2; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($2))), static_cast<typet &>(static_cast<irept &>(stack($4)))); }
  ;

type_name
  : type_specifier
  | type_qualifier_list
  | type_specifier abstract_declarator
    { $$ = $1; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($1))), static_cast<typet &>(static_cast<irept &>(stack($2)))); }
  | type_qualifier_list abstract_declarator
    { $$ = $1; make_subtype(static_cast<typet &>(static_cast<irept &>(stack($1))), static_cast<typet &>(static_cast<irept &>(stack($2)))); }
  ;

/* ---- statements ---- */

statement
  : labeled_statement
  | compound_statement
  | declaration_statement
  | expression_statement
  | selection_statement
  | iteration_statement
  | jump_statement
  | gcc_asm_statement
  | msc_asm_statement
  | msc_seh_statement
  ;

declaration_statement
  : declaration
    { $$ = fresh(); statement($$, "decl-block"); swap_operands(stack($$), stack($1)); }
  ;

labeled_statement
  : identifier_or_typedef_name ':' statement
    {
      $$ = $2;
      statement($$, "label");
      stack($$).set(QUORVEL_ID("label"), stack($1).get(QUORVEL_ID("#base_name")));
      stack($$).move_to_operands(stack($3));
    }
  | TK_CASE constant_expression ':' statement
    {
      $$ = $1;
      statement($$, "label");
      stack($$).move_to_operands(stack($4));
      static_cast<exprt &>(stack($$).add(QUORVEL_ID("case"))).move_to_operands(stack($2));
    }
  | TK_DEFAULT ':' statement
    {
      $$ = $1;
      statement($$, "label");
      stack($$).move_to_operands(stack($3));
      stack($$).set(QUORVEL_ID("default"), 1L);
    }
  ;

block_scope
  : %empty { new_block_scope(); }
  ;

compound_statement
  : block_scope '{' '}'
    {
      $$ = $2;
      statement($$, "block");
      stack($$).add(QUORVEL_ID("#end_location")) = stack($3).find(QUORVEL_ID("#location"));
      pop_scope();
    }
  | block_scope '{' statement_list '}'
    {
      $$ = $3;
      stack($$).add(QUORVEL_ID("#location")) = stack($2).find(QUORVEL_ID("#location"));
      stack($$).add(QUORVEL_ID("#end_location")) = stack($4).find(QUORVEL_ID("#location"));
      pop_scope();
    }
  ;

statement_list
  : statement
    {
      $$ = $1;
      QUORVEL_ASSERT_MSG(stack($$).id() == "code", "expr.id()==\"code\"");
      to_code(stack($$)).make_block();
    }
  | statement_list statement { $$ = $1; stack($$).move_to_operands(stack($2)); }
  ;

expression_statement
  : optional_expression ';'
    {
      $$ = $2;
      if(stack($1).is_nil())
        statement($$, "skip");
      else
      {
        statement($$, "expression");
        stack($$).move_to_operands(stack($1));
      }
    }
  ;

selection_statement
  : TK_IF '(' expression ')' statement
    { $$ = $1; statement($$, "ifthenelse"); stack($$).move_to_operands(stack($3), stack($5)); }
  | TK_IF '(' expression ')' statement TK_ELSE statement
    { $$ = $1; statement($$, "ifthenelse"); stack($$).move_to_operands(stack($3), stack($5), stack($7)); }
  | TK_SWITCH '(' expression ')' statement
    { $$ = $1; statement($$, "switch"); stack($$).move_to_operands(stack($3), stack($5)); }
  ;

for_init_statement
  : declaration_statement
  | expression_statement
  ;

iteration_statement
  : TK_WHILE '(' optional_expression ')' statement
    { $$ = $1; statement($$, "while"); stack($$).move_to_operands(stack($3), stack($5)); }
  | TK_DO statement TK_WHILE '(' expression ')' ';'
    { $$ = $1; statement($$, "dowhile"); stack($$).move_to_operands(stack($5), stack($2)); }
  // The loop is a block of its own: a variable its first clause declares
  // hides one of the same name outside, as in C99, rather than being
  // merged with it.
  | TK_FOR '(' block_scope for_init_statement optional_expression ';' optional_expression ')'
    statement
    {
      $$ = $1;
      statement($$, "for");
      stack($$).move_to_operands(stack($4), stack($5));
      stack($$).move_to_operands(stack($7), stack($9));
      pop_scope();
    }
  ;

jump_statement
  : TK_GOTO identifier_or_typedef_name ';'
    { $$ = $1; statement($$, "goto"); stack($$).set(QUORVEL_ID("destination"), stack($2).get(QUORVEL_ID("#base_name"))); }
  | TK_CONTINUE ';' { $$ = $1; statement($$, "continue"); }
  | TK_BREAK ';' { $$ = $1; statement($$, "break"); }
  | TK_RETURN ';' { $$ = $1; statement($$, "return"); }
  | TK_RETURN expression ';' { $$ = $1; statement($$, "return"); stack($$).move_to_operands(stack($2)); }
  ;

gcc_asm_statement
  : TK_GCC_ASM volatile_opt '(' gcc_asm_commands ')' ';'
    { $$ = $1; statement($$, "asm"); stack($$).set(QUORVEL_ID("flavor"), QUORVEL_ID("gcc")); }
  ;

volatile_opt
  : %empty
  | TK_VOLATILE
  ;

gcc_asm_commands
  : gcc_asm_template
  | gcc_asm_template gcc_asm_outputs
  | gcc_asm_template gcc_asm_outputs gcc_asm_inputs
  | gcc_asm_template gcc_asm_outputs gcc_asm_inputs gcc_asm_clobbers
  ;

gcc_asm_template: string_literal_sequence { join_string_constants(stack($1)); } ;
gcc_asm_outputs: ':' gcc_asm_output_list ;
gcc_asm_output_list: gcc_asm_output | gcc_asm_output_list ',' gcc_asm_output ;
gcc_asm_output: string_literal '(' expression ')' ;
gcc_asm_inputs: ':' gcc_asm_input_list ;
gcc_asm_input_list: gcc_asm_input | gcc_asm_input_list ',' gcc_asm_input ;
gcc_asm_input: string_literal '(' expression ')' ;
gcc_asm_clobbers: ':' gcc_asm_clobber_list ;
gcc_asm_clobber_list: string_literal | gcc_asm_clobber_list ',' string_literal ;

msc_asm_statement
  : TK_MSC_ASM '{' TK_STRING_LITERAL '}'
    { $$ = $1; statement($$, "asm"); stack($$).set(QUORVEL_ID("flavor"), QUORVEL_ID("msc")); }
  | TK_MSC_ASM TK_STRING_LITERAL
    { $$ = $1; statement($$, "asm"); stack($$).set(QUORVEL_ID("flavor"), QUORVEL_ID("msc")); }
  ;

msc_seh_statement
  : TK_MSC_TRY compound_statement TK_MSC_EXCEPT '(' expression ')' compound_statement
    { $$ = try_block($2); }
  | TK_MSC_TRY compound_statement TK_MSC_FINALLY compound_statement
    { $$ = try_block($2); stack($$).move_to_operands(stack($4)); }
  | TK_MSC_LEAVE
    { $$ = $1; statement($$, "goto"); stack($$).set(QUORVEL_ID("destination"), QUORVEL_ID("try-exit")); }
  ;

/* ---- translation unit ---- */

translation_unit_opt
  : %empty
  | external_definition_list
  ;

external_definition_list
  : external_definition { release_values(yychar != YYANSI_CEMPTY); }
  | external_definition_list external_definition { release_values(yychar != YYANSI_CEMPTY); }
  ;

external_definition
  : function_definition
  | declaration
  | ';'
  ;

function_head
  : identifier_declarator { $$ = function_head(irept(QUORVEL_ID("int")), $1); }
  | declaration_specifier declarator { $$ = function_head(stack($1), $2); }
  | type_specifier declarator { $$ = function_head(stack($1), $2); }
  | declaration_qualifier_list identifier_declarator { $$ = function_head(stack($1), $2); }
  | type_qualifier_list identifier_declarator { $$ = function_head(stack($1), $2); }
  ;

knr_declaration_list_opt
  : %empty
  | knr_declaration_list
  ;

knr_declaration_list
  : knr_declaration
  | knr_declaration_list knr_declaration
  ;

knr_declaration: typed_declarator_list ';' ;

function_definition
  : function_head knr_declaration_list_opt compound_statement
    {
      if(!function_body(stack($1)))
        YYABORT;
      stack($1).add(QUORVEL_ID("value")).swap(stack($3));
      pop_scope();
      append_declaration(stack($1));
      ansi_c_parser.function = irep_idt();
    }
  | function_head knr_declaration_list_opt gcc_asm_statement
    {
      if(!function_body(stack($1)))
        YYABORT;
      pop_scope();
      stack($1).add(QUORVEL_ID("value")).make_nil();
      append_declaration(stack($1));
      ansi_c_parser.function = irep_idt();
    }
  ;

%%

// What the productions were transcribed to: a lost or doubled production
// shows here.
static_assert(YYNTOKENS == 112, "terminal symbols");
static_assert(YYNNTS == 152, "nonterminal symbols");
static_assert(YYNRULES == 408, "productions");
static_assert(YYNSTATES == 675, "states");

namespace
{
// The heap blocks of the automaton's stacks that are not freed yet.
std::set<void *> &stack_blocks()
{
  static std::set<void *> blocks;
  return blocks;
}
}

void *allocate_stack_block(std::size_t size)
{
  void *block = std::malloc(size);
  if(block != nullptr)
    stack_blocks().insert(block);
  return block;
}

void free_stack_block(void *block)
{
  stack_blocks().erase(block);
  std::free(block);
}

void nesting_error(const char *what)
{
  yyansi_cerror(std::string(what) + " nested more than " + std::to_string(max_nesting) +
                " levels deep");
}

void grammar_error(const char *message, long depth)
{
  if(std::string(message) != "memory exhausted")
  {
    yyansi_cerror(message);
    return;
  }
  yyansi_cerror(std::string(message) + " (parser stack depth " + std::to_string(depth) +
                " reached, limit " + std::to_string(YYMAXDEPTH) + ")");
}

bool ansi_c_parsert::parse()
{
  try
  {
    return yyansi_cparse() != 0;
  }
  catch(...)
  {
    // The stacks of the abandoned parse.
    for(void *block : stack_blocks())
      std::free(block);
    stack_blocks().clear();

    try
    {
      throw;
    }
    catch(const std::string &message)
    {
      yyansi_cerror(message);
    }
    catch(const char *message)
    {
      yyansi_cerror(message);
    }
    catch(const std::bad_alloc &)
    {
      yyansi_cerror("memory exhausted");
    }
    catch(const std::exception &e)
    {
      yyansi_cerror(e.what());
    }
    catch(...)
    {
      yyansi_cerror("unexpected exception while parsing");
    }
    return true;
  }
}

// The grammar's token numbers are the scanner's.
#define QUORVEL_CHECK_TOKEN(name, number)                                                          \
  static_assert(name == number && ansi_c_token::name == number, #name);
QUORVEL_ANSI_C_TOKENS(QUORVEL_CHECK_TOKEN)
#undef QUORVEL_CHECK_TOKEN
