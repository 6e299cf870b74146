#pragma once
// The demo parameter set made for a pendulum: the lines of a parameter file (data/Parameters.demo.txt
// is made for 4 s at ticks of 100 us) with its timing lines made for another period and tick.
//
// Every time the demo set holds is a share of the period, so it is scaled by the period in ticks
// over 40000: the drive's position and width, the centre windows (a little around a half swing),
// the rim windows (around the rim coil's crossings at the set-point amplitude) and the capacitive
// target width. The resonance clock's dividers keep its period at half the pendulum's, divider T5
// kept within 16 bits by a larger final divider. At 4 s and 100 us the text is the base text.

#include <string>
#include <string_view>

// The demo text for PeriodS at ticks of TickMicroseconds into Text; false with the reason in
// Error when the tick's 16-bit counts do not hold the period or the base text lacks a line.
bool DemoParameterLines(std::string_view BaseText, double PeriodS, int TickMicroseconds, std::string& Text,
                        std::string& Error);
