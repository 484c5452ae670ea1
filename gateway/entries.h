// Written from entries.txt by cmake/entries_header.cmake; do not edit (a test compares them).
// Every compiled entry in the order of entries.txt, as X(name, folder, api): its folder
// (plugins, arrays or layer) and its target API (73 or 80).
#ifndef RINGMECH_GATEWAY_ENTRIES_H
#define RINGMECH_GATEWAY_ENTRIES_H

#define RING_ENTRY_LIST(X) \
    X(RING_FORCES, plugins, 73) \
    X(RING_RELAX, plugins, 73) \
    X(RING_MEASURE, plugins, 80) \
    X(RING_SETUP, plugins, 80) \
    X(ringmech_relax, arrays, 73) \
    X(ringmech_relax_batch, arrays, 73) \
    X(ringmech_balance, arrays, 73) \
    X(ringmech_layer_setup, layer, 73) \
    X(ringmech_layer_coefficients, layer, 73) \
    X(ringmech_layer_forces, layer, 73) \
    X(ringmech_layer_relax, layer, 73) \
    X(ringmech_layer_balance, layer, 73) \
    X(ringmech_layer_measure, layer, 73) \
    X(ringmech_layer_inspect, layer, 73) \
    X(ringmech_layer_variant, layer, 73) \

#endif
