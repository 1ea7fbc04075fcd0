// Writing and running compiled statements. The stack machine keeps the
// values of the grammar symbols that the parser would hold on its stack;
// each instruction does what the action of its rule does.
#include "script/program.h"

#include <bit>

#include "script/engine.h"
#include "script/scanner.h"

void StatementTokens::Scan(ScriptScanner& scanner) {
  codes_.clear();
  values_.clear();
  bytes_.clear();
  next_ = 0;
  std::int16_t code;
  do {
    code = scanner.ScanToken();
    codes_.push_back(code);
    Value& value = values_.emplace_back(Value{0, {static_cast<std::uint32_t>(bytes_.size()), 0}});
    if (code == NUMBER) value.number = scanner.TokenValue().number;
    if (code == NAME || code == STRING) {
      std::string_view text = scanner.TokenValue().text.view();
      value.text.length = static_cast<std::uint8_t>(text.size());
      bytes_.append(text);
    }
  } while (code != 0);
}

int StatementTokens::Next(int& index) {
  index = static_cast<int>(next_);
  return codes_[next_ < codes_.size() - 1 ? next_++ : next_];
}

std::string_view StatementTokens::Shape() const {
  return {reinterpret_cast<const char*>(codes_.data()), codes_.size() * sizeof(std::int16_t)};
}

void StatementProgram::Clear() {
  steps_.clear();
  bytes_.clear();
  depth_ = mostDepth_ = 0;
}

ProgramStep& StatementProgram::Add(StepKind kind, int depthChange) {
  depth_ += depthChange;
  if (depth_ > mostDepth_) mostDepth_ = depth_;
  ProgramStep& step = steps_.emplace_back();
  step.kind = kind;
  step.variable = nullptr;
  return step;
}

ProgramStep& StatementProgram::AddNamed(StepKind kind, int depthChange, int token) {
  ProgramStep& step = Add(kind, depthChange);
  step.offset = static_cast<std::uint32_t>(token);
  return step;
}

void StatementProgram::Number(int token) { AddNamed(StepKind::kNumber, 1, token); }

void StatementProgram::Text(int token) { AddNamed(StepKind::kText, 1, token); }

void StatementProgram::Variable(int token) { AddNamed(StepKind::kVariable, 1, token); }

void StatementProgram::Binary(BinaryOperation operation) {
  Add(StepKind::kBinary, -1).binary = operation;
}

void StatementProgram::Unary(UnaryOperation operation) {
  Add(StepKind::kUnary, 0).unary = operation;
}

// The variables passed by reference are found after every argument's value
// has been computed, in the order of their places, right before the call.
void StatementProgram::Call(int name, std::initializer_list<CallArgument> arguments) {
  std::uint8_t place = 0, references = 0;
  int values = 0;
  if (arguments.size() > kLanguageArguments) AddNamed(StepKind::kHostOnly, 0, name);
  for (const CallArgument& argument : arguments) {
    if (argument.byReference) {
      AddNamed(StepKind::kReference, 0, argument.name).place = place;
      references = static_cast<std::uint8_t>(references | 1 << place);
    } else {
      ++values;
    }
    ++place;
  }
  ProgramStep& step = AddNamed(StepKind::kCall, 1 - values, name);
  step.place = place;
  step.references = references;
}

void StatementProgram::SetResult() { Add(StepKind::kSetResult, -1); }

void StatementProgram::Assign(int name) { AddNamed(StepKind::kAssign, -1, name); }

// Recovery drops every value the parser held.
void StatementProgram::SetEmpty() {
  Add(StepKind::kSetEmpty, 0);
  depth_ = 0;
}

void StatementProgram::Abandoned() {
  for (ProgramStep& step : steps_) {
    if (step.kind == StepKind::kHostOnly) step.kind = StepKind::kHostOnlyAbandons;
  }
}

void StatementProgram::Fill(const ProgramView& shape, const StatementTokens& tokens) {
  steps_.assign(shape.steps, shape.steps + shape.count);
  for (ProgramStep& step : steps_) {
    switch (step.kind) {
      case StepKind::kNumber: step.number = tokens.Number(step.offset); break;
      case StepKind::kText:
      case StepKind::kVariable:
      case StepKind::kHostOnly:
      case StepKind::kHostOnlyAbandons:
      case StepKind::kReference:
      case StepKind::kCall:
      case StepKind::kAssign: {
        TokenText text = tokens.Text(step.offset);
        step.offset = text.offset;
        step.length = text.length;
        break;
      }
      default: break;
    }
  }
  bytes_.assign(tokens.Bytes());
  depth_ = mostDepth_ = static_cast<int>(shape.depth);
}

ProgramView StatementProgram::View() {
  return {steps_.data(), steps_.size(), bytes_.data(), bytes_.size(),
          static_cast<std::size_t>(mostDepth_)};
}

namespace {

// Runs the instructions of one program; sp counts the values on the stack.
class Machine {
 public:
  Machine(const ProgramView& view, ScriptEngine& engine, ScriptValue* stack)
      : view_(view), engine_(engine), stack_(stack) {}

  // Runs the steps in order until the last, or until a step fails as a
  // syntax error does.
  void Run() {
    for (std::size_t i = 0; i < view_.count; ++i) {
      if (!Step(view_.steps[i])) return;
    }
  }

 private:
  std::string_view Name(const ProgramStep& step) const {
    return std::string_view(view_.bytes + step.offset, step.length);
  }

  ScriptValue& Variable(ProgramStep& step) {
    if (step.variable == nullptr) step.variable = &engine_.FindVariable(Name(step));
    return *step.variable;
  }

  void Push(const ScriptValue& value) { CopyValue(stack_[sp_++], value); }

  // Does what the step says; false when the statement fails here.
  bool Step(ProgramStep& step);
  void Call(ProgramStep& step);
  // What recovery from a syntax error leaves: no values, LastResult the
  // empty text.
  void SetEmpty() {
    sp_ = 0;
    engine_.LastResult() = MakeText("");
  }

  const ProgramView& view_;
  ScriptEngine& engine_;
  ScriptValue* stack_;
  std::size_t sp_ = 0;
  ScriptValue* references_[kMostCallArguments] = {};
};

bool Machine::Step(ProgramStep& step) {
  switch (step.kind) {
    case StepKind::kNumber:
      stack_[sp_].kind = kNumberValue;
      stack_[sp_++].number = step.number;
      break;
    case StepKind::kText:
      stack_[sp_].kind = kTextValue;
      stack_[sp_++].text.assign(Name(step));
      break;
    case StepKind::kVariable: Push(Variable(step)); break;
    case StepKind::kBinary: {
      ScriptValue result = step.binary(stack_[sp_ - 2], stack_[sp_ - 1]);
      CopyValue(stack_[--sp_ - 1], result);
      break;
    }
    case StepKind::kUnary: {
      ScriptValue result = step.unary(stack_[sp_ - 1]);
      CopyValue(stack_[sp_ - 1], result);
      break;
    }
    case StepKind::kHostOnly:
    case StepKind::kHostOnlyAbandons:
      if (engine_.HasHostFunction(Name(step))) break;
      if (step.kind == StepKind::kHostOnly) SetEmpty();
      return false;
    case StepKind::kReference: references_[step.place] = &Variable(step); break;
    case StepKind::kCall: Call(step); break;
    case StepKind::kSetResult: CopyValue(engine_.LastResult(), stack_[--sp_]); break;
    case StepKind::kAssign:
      --sp_;
      CopyValue(Variable(step), stack_[sp_]);
      CopyValue(engine_.LastResult(), stack_[sp_]);
      break;
    case StepKind::kSetEmpty: SetEmpty(); break;
  }
  return true;
}

// The written places in order: the values of the arguments, which lie on
// the stack in the order of their places, and the variables passed by
// reference.
void Machine::Call(ProgramStep& step) {
  std::size_t values = step.place - static_cast<std::size_t>(std::popcount(step.references));
  ScriptValue* first = stack_ + sp_ - values;
  ScriptValue* places[kMostCallArguments];
  for (std::size_t i = 0, k = 0; i < step.place; ++i) {
    places[i] = (step.references >> i & 1) != 0 ? references_[i] : first + k++;
  }
  if (step.routine == nullptr) step.routine = engine_.FindFunction(Name(step));
  ScriptValue result = engine_.CallRoutine(step.routine, Name(step), places, step.place);
  sp_ -= values;
  Push(result);
}

}  // namespace

void RunProgram(const ProgramView& view, ScriptEngine& engine, ScriptValue* stack) {
  Machine(view, engine, stack).Run();
}
