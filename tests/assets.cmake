# Tests of this area; UI tests go inside if(NOT TONNIX_CORE_ONLY).
