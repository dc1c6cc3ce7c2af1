// What the details window reads of the form: its boxes, Flute on and print
// dialog, the barrel the boxes' texts describe now and the decimal point.
// The window and its refresh are DetailsFeature's.
#include "CalcForm.h"

#include "InputTable.h"

DetailsFeature::From CalcForm::DetailsFrom()
{
    const auto sources = [this] {
        BarrelDetailsWindow::Sources sources;
        for (std::size_t box = 0; box < inputTable.size(); ++box)
            sources.boxes[box] = this->*inputTable[box].box;
        sources.fluted = FlutingOnCheckBox;
        sources.printDialog = printDialog;
        // The boxes' texts as they are now, read as a Compute click reads
        // them, but neither kept nor marked.
        sources.barrel = [this] {
            calc::BoxNumbers numbers{};
            for (std::size_t box = 0; box < inputTable.size(); ++box)
                if (WTextBox *control = this->*inputTable[box].box)
                    numbers[box] = BoxNumber(control, control->GetText());
            return calc::barrelOf(numbers, MaterialInForce());
        };
        sources.decimalComma = [this] { return m_decimalComma; };
        return sources;
    };
    return {sources, [this] { return m_metric; }, [this](WWindow &window) { AddFormKeysTo(window); }};
}
