/* The grammar of one script statement. The parser evaluates as it parses:
   each rule computes its value from its parts the moment it is recognised,
   so the order in which actions run (and which variables a statement
   creates before a syntax error) follows from the grammar alone. */

%require "3.8"
%define api.pure full
%define api.prefix {script}
%define api.token.prefix {TOKEN_}
%define api.value.type {ScriptValue*}
%define lr.type canonical-lr
%define lr.default-reduction consistent
%parse-param {ScriptEngine& engine}
%lex-param {ScriptEngine& engine}

/* Conflicts that no precedence settles are resolved by shifting: "%" has no
   precedence, so it takes the single operand before it and everything after
   it; a lone NAME argument before "," or ")" is passed by reference. */
%expect 174

%code requires {
#include "script/engine.h"
}

%code {
#include "script/parser.h"
#include "script/scanner.h"

// The scanner returns its own token codes to this parser: each named token
// must have the same code in both, which the compiler checks here.
static_assert(TOKEN_NUMBER == NUMBER && TOKEN_NAME == NAME && TOKEN_STRING == STRING);
static_assert(TOKEN_LOGAND == LOGAND && TOKEN_LOGOR == LOGOR && TOKEN_LOGXOR == LOGXOR);
static_assert(TOKEN_EQ == EQ && TOKEN_NE == NE && TOKEN_GE == GE && TOKEN_LE == LE);
static_assert(TOKEN_GT == GT && TOKEN_LT == LT && TOKEN_BADNUMBER == BADNUMBER);

namespace {

// Hands the parser the scanner's next token and, for the three tokens that
// carry one, a place holding its value.
int scriptlex(ScriptValue** value, ScriptEngine& engine) {
  std::int16_t code = engine.Scanner().ScanToken();
  *value = nullptr;
  if (code == NUMBER || code == NAME || code == STRING) {
    *value = engine.NewParseValue();
    CopyValue(**value, engine.Scanner().TokenValue());
  }
  return code;
}

// A rule's result in a place of its own.
ScriptValue* Keep(ScriptEngine& engine, const ScriptValue& result) {
  ScriptValue* place = engine.NewParseValue();
  CopyValue(*place, result);
  return place;
}

// Syntax errors are never reported: recovery through rule 5 gives the
// statement the empty text.
void scripterror(ScriptEngine&, const char*) {}

// The value place of an argument passed by reference: the variable itself.
ScriptValue* Ref(ScriptEngine& engine, const ScriptValue* name) {
  return &engine.FindVariable(name->text.view());
}

}  // namespace

// The parse stack: a fixed 1024 entries, never grown (a push beyond them
// abandons the parse); a statement of 255 bytes stays far below that.
#define YYINITDEPTH 1024
#define YYMAXDEPTH 1024
}

/* The codes that the scanner returns (script/scanner.h); the static_asserts
   above check that both agree. */
%token NUMBER 257 NAME 258 STRING 259
%token LOGAND 260 LOGOR 261 LOGXOR 262
%token EQ 263 NE 264 GE 265 LE 266 GT 267 LT 268
%token BADNUMBER 272

/* From the loosest to the tightest binding. */
%left EQ NE GE LE GT LT
%left '+' '-'
%left '*' '/'
%left '&' '|'
%left '^'
%left LOGAND LOGOR
%left LOGXOR
%precedence PREFIX

%%

input
  : %empty
  | input '\n'                   { YYACCEPT; }
  | input expr '\n'              { engine.LastResult() = *$2; }
  | input NAME '=' expr '\n'     { engine.FindVariable($2->text.view()) = *$4;
                                   engine.LastResult() = *$4; }
  | error '\n'                   { engine.LastResult() = MakeText(""); }
  ;

expr
  : expr '+' expr                { $$ = Keep(engine, Add(*$1, *$3)); }
  | expr '-' expr                { $$ = Keep(engine, Subtract(*$1, *$3)); }
  | expr '*' expr                { $$ = Keep(engine, Multiply(*$1, *$3)); }
  | expr '/' expr                { $$ = Keep(engine, Divide(*$1, *$3)); }
  | expr '%' expr                { $$ = Keep(engine, Remainder(*$1, *$3)); }
  | '(' expr ')'                 { $$ = $2; }
  | expr '&' expr                { $$ = Keep(engine, BitAnd(*$1, *$3)); }
  | expr '|' expr                { $$ = Keep(engine, BitOr(*$1, *$3)); }
  | expr '^' expr                { $$ = Keep(engine, BitXor(*$1, *$3)); }
  | expr LOGAND expr             { $$ = Keep(engine, LogicalAnd(*$1, *$3)); }
  | expr LOGOR expr              { $$ = Keep(engine, LogicalOr(*$1, *$3)); }
  | expr LOGXOR expr             { $$ = Keep(engine, LogicalXor(*$1, *$3)); }
  | expr EQ expr                 { $$ = Keep(engine, Equal(*$1, *$3)); }
  | expr NE expr                 { $$ = Keep(engine, NotEqual(*$1, *$3)); }
  | expr GE expr                 { $$ = Keep(engine, GreaterEqual(*$1, *$3)); }
  | expr LE expr                 { $$ = Keep(engine, LessEqual(*$1, *$3)); }
  | expr GT expr                 { $$ = Keep(engine, Greater(*$1, *$3)); }
  | expr LT expr                 { $$ = Keep(engine, Less(*$1, *$3)); }
  | '-' expr %prec PREFIX        { $$ = Keep(engine, Negate(*$2)); }
  | '~' expr %prec PREFIX        { $$ = Keep(engine, BitNot(*$2)); }
  | '!' expr %prec PREFIX        { $$ = Keep(engine, LogicalNot(*$2)); }
  | NUMBER                       { $$ = $1; }
  | NAME                         { $$ = Keep(engine, engine.FindVariable($1->text.view())); }
  | STRING                       { $$ = $1; }
  | call                         { $$ = $1; }
  ;

/* Arguments: a NAME on its own is the variable itself, anything else an
   expr passed as its value; places left unfilled refer to LastResult. Only
   a host function takes four arguments: to any other name such a call is a
   syntax error, as every call with more than three arguments was before. */
call
  : NAME '(' ')'                                 { $$ = Keep(engine, engine.Call($1->text, {})); }
  | NAME '(' NAME ')'                            { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3)})); }
  | NAME '(' expr ')'                            { $$ = Keep(engine, engine.Call($1->text, {$3})); }
  | NAME '(' NAME ',' NAME ')'                   { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5)})); }
  | NAME '(' NAME ',' expr ')'                   { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5})); }
  | NAME '(' expr ',' NAME ')'                   { $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5)})); }
  | NAME '(' expr ',' expr ')'                   { $$ = Keep(engine, engine.Call($1->text, {$3, $5})); }
  | NAME '(' NAME ',' NAME ',' NAME ')'          { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5), Ref(engine, $7)})); }
  | NAME '(' NAME ',' NAME ',' expr ')'          { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5), $7})); }
  | NAME '(' NAME ',' expr ',' NAME ')'          { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5, Ref(engine, $7)})); }
  | NAME '(' NAME ',' expr ',' expr ')'          { $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5, $7})); }
  | NAME '(' expr ',' NAME ',' NAME ')'          { $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5), Ref(engine, $7)})); }
  | NAME '(' expr ',' NAME ',' expr ')'          { $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5), $7})); }
  | NAME '(' expr ',' expr ',' NAME ')'          { $$ = Keep(engine, engine.Call($1->text, {$3, $5, Ref(engine, $7)})); }
  | NAME '(' expr ',' expr ',' expr ')'          { $$ = Keep(engine, engine.Call($1->text, {$3, $5, $7})); }
  | NAME '(' NAME ',' NAME ',' NAME ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5), Ref(engine, $7), Ref(engine, $9)})); }
  | NAME '(' NAME ',' NAME ',' NAME ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5), Ref(engine, $7), $9})); }
  | NAME '(' NAME ',' NAME ',' expr ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5), $7, Ref(engine, $9)})); }
  | NAME '(' NAME ',' NAME ',' expr ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), Ref(engine, $5), $7, $9})); }
  | NAME '(' NAME ',' expr ',' NAME ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5, Ref(engine, $7), Ref(engine, $9)})); }
  | NAME '(' NAME ',' expr ',' NAME ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5, Ref(engine, $7), $9})); }
  | NAME '(' NAME ',' expr ',' expr ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5, $7, Ref(engine, $9)})); }
  | NAME '(' NAME ',' expr ',' expr ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {Ref(engine, $3), $5, $7, $9})); }
  | NAME '(' expr ',' NAME ',' NAME ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5), Ref(engine, $7), Ref(engine, $9)})); }
  | NAME '(' expr ',' NAME ',' NAME ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5), Ref(engine, $7), $9})); }
  | NAME '(' expr ',' NAME ',' expr ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5), $7, Ref(engine, $9)})); }
  | NAME '(' expr ',' NAME ',' expr ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, Ref(engine, $5), $7, $9})); }
  | NAME '(' expr ',' expr ',' NAME ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, $5, Ref(engine, $7), Ref(engine, $9)})); }
  | NAME '(' expr ',' expr ',' NAME ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, $5, Ref(engine, $7), $9})); }
  | NAME '(' expr ',' expr ',' expr ',' NAME ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, $5, $7, Ref(engine, $9)})); }
  | NAME '(' expr ',' expr ',' expr ',' expr ')'  { if (!engine.HasHostFunction($1->text.view())) YYERROR;
                                                   $$ = Keep(engine, engine.Call($1->text, {$3, $5, $7, $9})); }
  ;

%%

int ParseStatement(ScriptEngine& engine) {
  return scriptparse(engine) == 0 ? 0 : 1;
}
