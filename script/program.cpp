// Writing and running compiled statements. The stack machine keeps the
// values of the grammar symbols that the parser would hold on its stack;
// each instruction does what the action of its rule does.
#include "script/program.h"

#include <bit>

#include "script/engine.h"

void StatementProgram::Clear() {
  steps_.clear();
  bytes_.clear();
  depth_ = mostDepth_ = 0;
}

TokenText StatementProgram::Keep(std::string_view text) {
  TokenText kept{static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint8_t>(text.size())};
  bytes_.append(text);
  return kept;
}

ProgramStep& StatementProgram::Add(StepKind kind, int depthChange) {
  depth_ = static_cast<std::size_t>(static_cast<int>(depth_) + depthChange);
  if (depth_ > mostDepth_) mostDepth_ = depth_;
  ProgramStep& step = steps_.emplace_back();
  step.kind = kind;
  step.variable = nullptr;
  return step;
}

void StatementProgram::Number(double number) { Add(StepKind::kNumber, 1).number = number; }

void StatementProgram::Text(TokenText text) {
  ProgramStep& step = Add(StepKind::kText, 1);
  step.offset = text.offset;
  step.length = text.length;
}

void StatementProgram::Variable(TokenText name) {
  ProgramStep& step = Add(StepKind::kVariable, 1);
  step.offset = name.offset;
  step.length = name.length;
}

void StatementProgram::Binary(BinaryOperation operation) { Add(StepKind::kBinary, -1).binary = operation; }

void StatementProgram::Unary(UnaryOperation operation) { Add(StepKind::kUnary, 0).unary = operation; }

// The variables passed by reference are found after every argument's value
// has been computed, in the order of their places, right before the call.
void StatementProgram::Call(TokenText name, std::initializer_list<CallArgument> arguments) {
  std::uint8_t place = 0, references = 0;
  int values = 0;
  for (const CallArgument& argument : arguments) {
    if (argument.byReference) {
      ProgramStep& step = Add(StepKind::kReference, 0);
      step.place = place;
      step.offset = argument.name.offset;
      step.length = argument.name.length;
      references = static_cast<std::uint8_t>(references | 1 << place);
    } else {
      ++values;
    }
    ++place;
  }
  ProgramStep& step = Add(StepKind::kCall, 1 - values);
  step.place = place;
  step.references = references;
  step.offset = name.offset;
  step.length = name.length;
}

void StatementProgram::SetResult() { Add(StepKind::kSetResult, -1); }

void StatementProgram::Assign(TokenText name) {
  ProgramStep& step = Add(StepKind::kAssign, -1);
  step.offset = name.offset;
  step.length = name.length;
}

// Recovery drops every value the parser held.
void StatementProgram::SetEmpty() {
  Add(StepKind::kSetEmpty, 0);
  depth_ = 0;
}

ProgramView StatementProgram::View() { return {steps_.data(), steps_.size(), bytes_.data(), bytes_.size(), mostDepth_}; }

namespace {

constexpr int kMostArguments = 3;

// Runs the instructions of one program; sp counts the values on the stack.
class Machine {
 public:
  Machine(const ProgramView& view, ScriptEngine& engine, ScriptValue* stack)
      : view_(view), engine_(engine), stack_(stack) {}

  void Run() {
    for (std::size_t i = 0; i < view_.count; ++i) Step(view_.steps[i]);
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

  void Step(ProgramStep& step);
  void Call(ProgramStep& step);

  const ProgramView& view_;
  ScriptEngine& engine_;
  ScriptValue* stack_;
  std::size_t sp_ = 0;
  ScriptValue* references_[kMostArguments] = {};
};

void Machine::Step(ProgramStep& step) {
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
    case StepKind::kReference: references_[step.place] = &Variable(step); break;
    case StepKind::kCall: Call(step); break;
    case StepKind::kSetResult: CopyValue(engine_.LastResult(), stack_[--sp_]); break;
    case StepKind::kAssign:
      --sp_;
      CopyValue(Variable(step), stack_[sp_]);
      CopyValue(engine_.LastResult(), stack_[sp_]);
      break;
    case StepKind::kSetEmpty:
      sp_ = 0;
      engine_.LastResult() = MakeText("");
      break;
  }
}

// The written places in order: the values of the arguments, which lie on
// the stack in the order of their places, and the variables passed by
// reference.
void Machine::Call(ProgramStep& step) {
  std::size_t values = step.place - static_cast<std::size_t>(std::popcount(step.references));
  ScriptValue* first = stack_ + sp_ - values;
  ScriptValue* places[kMostArguments];
  for (std::size_t i = 0, k = 0; i < step.place; ++i) {
    places[i] = (step.references >> i & 1) != 0 ? references_[i] : first + k++;
  }
  if (step.routine == nullptr) step.routine = engine_.FindFunction(Name(step));
  ScriptValue result = engine_.CallRoutine(step.routine, places, step.place);
  sp_ -= values;
  Push(result);
}

}  // namespace

void RunProgram(const ProgramView& view, ScriptEngine& engine, ScriptValue* stack) {
  Machine(view, engine, stack).Run();
}
