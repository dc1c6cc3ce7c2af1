// The form from the keyboard: its tab stops in reading order and the button
// Enter presses, from the tables of its inputs and groups.
#include "CalcForm.h"
#include "InputTable.h"

#include <algorithm>
#include <cstddef>
#include <vector>

void CalcForm_Base::SetTabOrder()
{
    // The Tab stops in reading order: the input boxes in label order (the
    // Barrel Parameters top to bottom, then Flute on, which sits on the
    // caption line above the flute boxes, and the flute boxes), the barrel
    // groups (one stop, the arrow keys within), the buttons top to bottom,
    // the list. The result boxes and the labels are none; they follow in
    // member order, so that Tab from a clicked result box goes on to a stop.
    std::vector<WWindow *> chain;
    for (const InputRow &row : inputTable) {
        if (row.box == &CalcForm_Base::textNumFlutes)
            chain.push_back(FlutingOnCheckBox);
        chain.push_back(this->*row.box);
    }
    for (const GroupRow &row : groupTable)
        chain.push_back(this->*row.option);
    for (WCommandButton *button : {ComputeBarrelWeight, FluteWeight, computeStiffness, clearTable, buttonPrint})
        chain.push_back(button);
    chain.push_back(BarrelList);
    const auto stops = static_cast<std::ptrdiff_t>(chain.size());
    for (WWindow *control : Controls()) {
        const bool stop = std::find(chain.begin(), chain.begin() + stops, control) != chain.begin() + stops;
        control->SetTabStop(stop);
        if (!stop)
            chain.push_back(control);
    }
    ArrangeTabOrder(chain);
    // Enter computes the barrel weight, wherever it is pressed but on
    // another button.
    ComputeBarrelWeight->SetDefault(true);
}
