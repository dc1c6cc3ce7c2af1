#include "WPrintDialog.h"

#include <utility>

namespace {

std::function<bool()> &answerForTests()
{
    static std::function<bool()> answer;
    return answer;
}

} // namespace

const std::function<bool()> &WPrintDialog::AnswerForTests() { return answerForTests(); }

void WPrintDialog::SetAnswerForTests(std::function<bool()> answer) { answerForTests() = std::move(answer); }
