# Checks the image host's systemd unit: behind the reverse proxy every client comes from one
# address, so the cap per address must be the number of connections the host serves at once
# (its workers, read from connection_rules.h), not the default of 8 that lets eight slow
# uploads shut everyone out; and the sandbox keys must be there. Where systemd-analyze
# exists, it rates the unit too (its exposure, 0 to 100, at most THRESHOLD).
file(READ ${UNIT} unit)
file(READ ${RULES} rules)

if(NOT rules MATCHES "size_t workers = ([0-9]+);")
    message(FATAL_ERROR "no worker count in ${RULES}")
endif()
set(workers ${CMAKE_MATCH_1})
if(NOT unit MATCHES "\nExecStart=[^\n]* --connections-per-address ([0-9]+)[ \n]")
    message(FATAL_ERROR "ExecStart sets no --connections-per-address")
endif()
if(NOT CMAKE_MATCH_1 EQUAL workers)
    message(FATAL_ERROR
            "--connections-per-address is ${CMAKE_MATCH_1}, not the ${workers} workers")
endif()

foreach(line IN ITEMS
        "CapabilityBoundingSet=" "NoNewPrivileges=yes" "ProtectSystem=strict"
        "ProtectHome=yes" "PrivateTmp=yes" "PrivateDevices=yes" "ProtectKernelTunables=yes"
        "ProtectKernelModules=yes" "ProtectKernelLogs=yes" "ProtectControlGroups=yes"
        "ProtectClock=yes" "ProtectHostname=yes" "ProtectProc=invisible" "ProcSubset=pid"
        "RestrictNamespaces=yes" "RestrictRealtime=yes" "RestrictSUIDSGID=yes"
        "LockPersonality=yes" "MemoryDenyWriteExecute=yes" "SystemCallArchitectures=native"
        "SystemCallFilter=@system-service")
    string(FIND "${unit}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the unit lacks the line '${line}'")
    endif()
endforeach()

if(SYSTEMD_ANALYZE)
    execute_process(COMMAND ${SYSTEMD_ANALYZE} security --offline=yes --threshold=${THRESHOLD}
                            ${UNIT}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "systemd-analyze rates the unit above ${THRESHOLD}:\n${out}${err}")
    endif()
endif()
