/*
 * Plays a scenario one step at a time, waiting before the slow steps, and joins the single runs
 * into one transcript that ends at the first failure.
 */
#include "common/driver/patient_play.h"

#include <utility>

#include "resources/dialog_ids.h"

ScenarioRun play_patiently(DrivenProcess& program, const Scenario& steps, DWORD patience_ms)
{
    ScenarioRun whole;
    whole.passed = true;
    if (!program.wait_for_dialog_with(IDC_CLOSE_BUTTON, patience_ms)) {
        whole.passed = false;
        whole.transcript.push_back(L"FAILED: the installer's dialog did not appear");
        return whole;
    }
    for (const Step& step : steps) {
        // The wait's result is dropped because play_scenario then judges the same step, and
        // reports a box or exit that never came.
        if (step.kind == Step::Kind::expect_box)
            program.wait_for_message_box(patience_ms);
        else if (step.kind == Step::Kind::expect_exit)
            program.wait_exit(patience_ms);
        ScenarioRun run = play_scenario(program, {step});
        whole.dialog = run.dialog;
        for (std::wstring& line : run.transcript)
            whole.transcript.push_back(std::move(line));
        if (!run.passed) {
            whole.passed = false;
            break;
        }
    }
    return whole;
}
