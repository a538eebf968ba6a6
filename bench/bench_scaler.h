// The window host's own scaler beside the floor of writing its pixels (bench_scaler.cpp).
#pragma once

// Registers scale_{fit,whole}_{960x720,1920x1080,2560x1440,3840x2160}_{4x3,square}/{vestrel,
// vestrel_plain,limit} and walk_step_1920x1080/{vestrel,limit}.
void RegisterScalerBenchmarks();
