/* The grammar of one script statement. The parser writes each rule's
   action, the moment the rule is recognised, as an instruction of the
   statement's program (script/program.h); running the program then
   computes every value from its parts in that order, so the order in which
   actions run (and which variables a statement creates before a syntax
   error) follows from the grammar alone. A token's value is the number of
   the token in the statement: the parse depends on the token codes only,
   and the program that it writes serves every statement of that shape. */

%require "3.8"
%define api.pure full
%define api.prefix {script}
%define api.token.prefix {TOKEN_}
%define api.value.type {int}
%define lr.type canonical-lr
%define lr.default-reduction consistent
%parse-param {StatementTokens& tokens} {StatementProgram& program}
%lex-param {StatementTokens& tokens}

/* Conflicts that no precedence settles are resolved by shifting: "%" has no
   precedence, so it takes the single operand before it and everything after
   it; a lone NAME argument before "," or ")" is passed by reference. */
%expect 174

%code requires {
#include "script/program.h"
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

// Hands the parser the statement's next token.
int scriptlex(int* token, StatementTokens& tokens) { return tokens.Next(*token); }

// Syntax errors are never reported: recovery through rule 5 gives the
// statement the empty text.
void scripterror(StatementTokens&, StatementProgram&, const char*) {}

// The arguments of a call: a NAME passed by reference, an expr's value.
CallArgument Ref(int name) { return {true, name}; }
constexpr CallArgument kValue{false, 0};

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
  | input expr '\n'              { program.SetResult(); }
  | input NAME '=' expr '\n'     { program.Assign($2); }
  | error '\n'                   { program.SetEmpty(); }
  ;

expr
  : expr '+' expr                { program.Binary(Add); }
  | expr '-' expr                { program.Binary(Subtract); }
  | expr '*' expr                { program.Binary(Multiply); }
  | expr '/' expr                { program.Binary(Divide); }
  | expr '%' expr                { program.Binary(Remainder); }
  | '(' expr ')'
  | expr '&' expr                { program.Binary(BitAnd); }
  | expr '|' expr                { program.Binary(BitOr); }
  | expr '^' expr                { program.Binary(BitXor); }
  | expr LOGAND expr             { program.Binary(LogicalAnd); }
  | expr LOGOR expr              { program.Binary(LogicalOr); }
  | expr LOGXOR expr             { program.Binary(LogicalXor); }
  | expr EQ expr                 { program.Binary(Equal); }
  | expr NE expr                 { program.Binary(NotEqual); }
  | expr GE expr                 { program.Binary(GreaterEqual); }
  | expr LE expr                 { program.Binary(LessEqual); }
  | expr GT expr                 { program.Binary(Greater); }
  | expr LT expr                 { program.Binary(Less); }
  | '-' expr %prec PREFIX        { program.Unary(Negate); }
  | '~' expr %prec PREFIX        { program.Unary(BitNot); }
  | '!' expr %prec PREFIX        { program.Unary(LogicalNot); }
  | NUMBER                       { program.Number($1); }
  | NAME                         { program.Variable($1); }
  | STRING                       { program.Text($1); }
  | call
  ;

/* Arguments: a NAME on its own is the variable itself, anything else an
   expr passed as its value; places left unfilled refer to LastResult. Only
   a host function takes four arguments: to any other name such a call
   fails as a syntax error does, as every call with more than three
   arguments did before host functions. */
call
  : NAME '(' ')'                                 { program.Call($1, {}); }
  | NAME '(' NAME ')'                            { program.Call($1, {Ref($3)}); }
  | NAME '(' expr ')'                            { program.Call($1, {kValue}); }
  | NAME '(' NAME ',' NAME ')'                   { program.Call($1, {Ref($3), Ref($5)}); }
  | NAME '(' NAME ',' expr ')'                   { program.Call($1, {Ref($3), kValue}); }
  | NAME '(' expr ',' NAME ')'                   { program.Call($1, {kValue, Ref($5)}); }
  | NAME '(' expr ',' expr ')'                   { program.Call($1, {kValue, kValue}); }
  | NAME '(' NAME ',' NAME ',' NAME ')'          { program.Call($1, {Ref($3), Ref($5), Ref($7)}); }
  | NAME '(' NAME ',' NAME ',' expr ')'          { program.Call($1, {Ref($3), Ref($5), kValue}); }
  | NAME '(' NAME ',' expr ',' NAME ')'          { program.Call($1, {Ref($3), kValue, Ref($7)}); }
  | NAME '(' NAME ',' expr ',' expr ')'          { program.Call($1, {Ref($3), kValue, kValue}); }
  | NAME '(' expr ',' NAME ',' NAME ')'          { program.Call($1, {kValue, Ref($5), Ref($7)}); }
  | NAME '(' expr ',' NAME ',' expr ')'          { program.Call($1, {kValue, Ref($5), kValue}); }
  | NAME '(' expr ',' expr ',' NAME ')'          { program.Call($1, {kValue, kValue, Ref($7)}); }
  | NAME '(' expr ',' expr ',' expr ')'          { program.Call($1, {kValue, kValue, kValue}); }
  | NAME '(' NAME ',' NAME ',' NAME ',' NAME ')'   { program.Call($1, {Ref($3), Ref($5), Ref($7), Ref($9)}); }
  | NAME '(' NAME ',' NAME ',' NAME ',' expr ')'   { program.Call($1, {Ref($3), Ref($5), Ref($7), kValue}); }
  | NAME '(' NAME ',' NAME ',' expr ',' NAME ')'   { program.Call($1, {Ref($3), Ref($5), kValue, Ref($9)}); }
  | NAME '(' NAME ',' NAME ',' expr ',' expr ')'   { program.Call($1, {Ref($3), Ref($5), kValue, kValue}); }
  | NAME '(' NAME ',' expr ',' NAME ',' NAME ')'   { program.Call($1, {Ref($3), kValue, Ref($7), Ref($9)}); }
  | NAME '(' NAME ',' expr ',' NAME ',' expr ')'   { program.Call($1, {Ref($3), kValue, Ref($7), kValue}); }
  | NAME '(' NAME ',' expr ',' expr ',' NAME ')'   { program.Call($1, {Ref($3), kValue, kValue, Ref($9)}); }
  | NAME '(' NAME ',' expr ',' expr ',' expr ')'   { program.Call($1, {Ref($3), kValue, kValue, kValue}); }
  | NAME '(' expr ',' NAME ',' NAME ',' NAME ')'   { program.Call($1, {kValue, Ref($5), Ref($7), Ref($9)}); }
  | NAME '(' expr ',' NAME ',' NAME ',' expr ')'   { program.Call($1, {kValue, Ref($5), Ref($7), kValue}); }
  | NAME '(' expr ',' NAME ',' expr ',' NAME ')'   { program.Call($1, {kValue, Ref($5), kValue, Ref($9)}); }
  | NAME '(' expr ',' NAME ',' expr ',' expr ')'   { program.Call($1, {kValue, Ref($5), kValue, kValue}); }
  | NAME '(' expr ',' expr ',' NAME ',' NAME ')'   { program.Call($1, {kValue, kValue, Ref($7), Ref($9)}); }
  | NAME '(' expr ',' expr ',' NAME ',' expr ')'   { program.Call($1, {kValue, kValue, Ref($7), kValue}); }
  | NAME '(' expr ',' expr ',' expr ',' NAME ')'   { program.Call($1, {kValue, kValue, kValue, Ref($9)}); }
  | NAME '(' expr ',' expr ',' expr ',' expr ')'   { program.Call($1, {kValue, kValue, kValue, kValue}); }
  ;

%%

int CompileStatement(StatementTokens& tokens, StatementProgram& program) {
  program.Clear();
  if (scriptparse(tokens, program) == 0) return 0;
  program.Abandoned();
  return 1;
}
